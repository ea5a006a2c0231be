// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SavingFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>

SavingFixture::SavingFixture()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

SavingFixture::~SavingFixture()
{
    QLocale::setDefault(QLocale::c());
}

bool SavingFixture::folderIsEmpty() const
{
    return QDir(m_dir.path()).isEmpty();
}

QByteArray SavingFixture::contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
