// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

class QPushButton;
class TextBox;
class WalkPicture;
struct Services;
struct SharedState;

// The record viewer "印刷": the text of a record file, its path and the
// walk of its marks. It reads the experiment's record file each time it is
// created; "別のファイル" reads another and makes its marks the experiment's;
// "印刷" prints what it shows, through the print dialog.
class ViewerWindow : public QWidget
{
    Q_OBJECT

public:
    ViewerWindow(SharedState& shared, Services& services, QWidget* parent = nullptr);

    TextBox* fileTextBox() const { return m_fileTextBox; }
    TextBox* filePathBox() const { return m_filePathBox; }
    WalkPicture* walkPicture() const { return m_walkPicture; }
    QPushButton* otherFileButton() const { return m_otherFileButton; }
    QPushButton* printButton() const { return m_printButton; }

private:
    void buildControls();
    void load();
    void onOtherFileClicked();
    void onPrintClicked();

    SharedState& m_shared;
    Services& m_services;

    TextBox* m_fileTextBox = nullptr;
    TextBox* m_filePathBox = nullptr;
    WalkPicture* m_walkPicture = nullptr;
    QPushButton* m_otherFileButton = nullptr;
    QPushButton* m_printButton = nullptr;
};
