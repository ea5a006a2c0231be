// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BenchRecords.h"
#include "BenchSupport.h"

#include "MarkExtraction.h"
#include "RecordFile.h"
#include "Twips.h"
#include "WalkDrawing.h"
#include "WalkSpace.h"
#include "WalkValues.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The viewer's picture at 96 DPI.
QImage viewerPicture()
{
    return QImage(Twips::toPixels(5775, 96), Twips::toPixels(3855, 96), QImage::Format_RGB32);
}

// What the viewer does on load, without its text box: read and decode the
// file, extract the marks, walk and draw.
void loadAndPlot(const QString& path)
{
    const RecordFile::ReadResult read = RecordFile::read(path);
    if (!read.ok) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    QImage picture = viewerPicture();
    WalkDrawing::drawWalk(picture, MarkExtraction::extractMarks(read.text, 3));
}

// The reference for drawing: the same points as one polyline, in the thinnest
// pen, not antialiased, in the same coordinates. The plot makes three painter
// calls a point where this makes one for the whole walk, so the comparison
// shows what those calls cost; the load and plot figures hold the target.
void drawPolyline(QImage& picture, const QString& marks)
{
    const std::vector<float> walk = walkValues(marks);
    std::vector<QPointF> points;
    points.reserve(walk.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
        points.emplace_back(static_cast<double>(i), walk[i]);
    }
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setTransform(WalkSpace(marks.size(), picture.size()).toPixels());
    painter.setPen(QPen(Qt::black, 0));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

void compareDrawing(const QString& marks, const char* drawName, const char* polylineName,
                    const char* ratioName)
{
    QImage picture = viewerPicture();
    const double walkSeconds =
        Bench::medianSeconds(7, [&] { WalkDrawing::drawWalk(picture, marks); });
    const double polylineSeconds = Bench::medianSeconds(7, [&] { drawPolyline(picture, marks); });
    Bench::printFigure(drawName, walkSeconds * 1e3, "ms", "-");
    Bench::printFigure(polylineName, polylineSeconds * 1e3, "ms", "-");
    Bench::printFigure(ratioName, walkSeconds / polylineSeconds, "x", "-");
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    const QString million = folder.filePath(QStringLiteral("million.txt"));
    const QString hundredThousand = folder.filePath(QStringLiteral("hundred-thousand.txt"));
    const qint64 millionBytes = BenchRecords::writeRecordFile(million, 1000000);
    if (millionBytes < 0 || BenchRecords::writeRecordFile(hundredThousand, 100000) < 0) {
        std::fprintf(stderr, "cannot write the record files\n");
        return 1;
    }

    loadAndPlot(million); // warm the page cache
    // The two sizes are timed in alternating rounds, and the ratio taken
    // within each round, so that the load of a shared machine changing
    // between them does not show as a change in the ratio.
    std::vector<double> millionTimes;
    std::vector<double> hundredThousandTimes;
    std::vector<double> ratios;
    for (int round = 0; round < 7; ++round) {
        millionTimes.push_back(Bench::medianSeconds(1, [&] { loadAndPlot(million); }));
        hundredThousandTimes.push_back(
            Bench::medianSeconds(5, [&] { loadAndPlot(hundredThousand); }));
        ratios.push_back(millionTimes.back() / hundredThousandTimes.back());
    }
    Bench::printFigure("viewer_load_plot_1e6_trials", Bench::median(millionTimes), "s", "< 0.5 s");
    Bench::printFigure("viewer_load_plot_1e5_trials", Bench::median(hundredThousandTimes), "s",
                       "-");
    Bench::printFigure("viewer_load_plot_ratio_1e6_vs_1e5", Bench::median(ratios), "x",
                       "< 12 (linear is 10)");

    const QString text = RecordFile::read(million).text;
    const double megabytes = static_cast<double>(millionBytes) / 1e6;
    const double extractSeconds =
        Bench::medianSeconds(7, [&] { MarkExtraction::extractMarks(text, 3); });
    const double readSeconds = Bench::medianSeconds(7, [&] { RecordFile::read(million); });
    Bench::printFigure("extract_marks_1e6_triplets", megabytes / extractSeconds, "MB/s", "-");
    Bench::printFigure("read_decode_1e6_triplets", megabytes / readSeconds, "MB/s", "-");
    Bench::printFigure("extract_vs_read_decode_throughput", readSeconds / extractSeconds, "x",
                       ">= 1 (extraction no slower than reading)");

    const QString marks = MarkExtraction::extractMarks(text, 3);
    compareDrawing(marks, "draw_walk_1e6_marks", "polyline_1e6_points",
                   "draw_walk_vs_polyline_1e6");
    // Alternating marks keep the whole walk inside the picture.
    compareDrawing(QStringLiteral("○×").repeated(500000), "draw_walk_1e6_alternating",
                   "polyline_1e6_alternating", "draw_walk_vs_polyline_1e6_alternating");
    return 0;
}
