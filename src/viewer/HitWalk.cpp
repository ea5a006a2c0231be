#include "HitWalk.h"

#include "WalkSpace.h"
#include "shared/Marks.h"

#include <QImage>
#include <QPainter>

#include <climits>
#include <cmath>

std::vector<float> walkValues(const QString& marks)
{
    std::vector<float> walk;
    walk.reserve(static_cast<std::size_t>(marks.size()) + 1);
    walk.push_back(0.0F);
    int step = 0;
    for (const QChar mark : marks) {
        if (mark == Marks::hit) {
            step = 1;
        } else if (mark == Marks::miss) {
            step = -1;
        }
        walk.push_back(static_cast<float>(static_cast<double>(walk.back()) + step / 20.0));
    }
    return walk;
}

namespace {

// A stroke of the plot, numbered in drawing order: the segment from point i
// to point i + 1 is 2i, the box at point i is 2i + 1.
using Stroke = qint64;

qint64 segmentStroke(qsizetype point)
{
    return 2 * static_cast<qint64>(point);
}

qint64 boxStroke(qsizetype point)
{
    return 2 * static_cast<qint64>(point) + 1;
}

// With many more points than pixel columns most strokes are repeats: the
// same vertical run or the same box, drawn again later in the same column.
// A stroke that a later, identical stroke paints over cannot show, and
// neither can one outside the picture, so only the others are drawn, in
// their order. Points move left to right, so identical strokes share one
// column and only strokes within the current column need remembering.
class StrokeSelection
{
public:
    StrokeSelection(const QSize& pixels, const WalkSpace& space)
        : m_width(pixels.width()), m_height(pixels.height())
    {
        m_boxSeen.assign(static_cast<std::size_t>(m_height) + 2, INT_MIN);
        // A vertical run spans at most one step of the walk and a pixel of
        // rounding; longer ones, and all of them on a picture too tall for
        // the table, are simply always drawn.
        const double stepPixels = 0.05 / std::abs(space.pixelHeight());
        m_reach = static_cast<int>(std::min(std::ceil(stepPixels), 4096.0)) + 2;
        const std::size_t runKinds = static_cast<std::size_t>(m_height + 2 * m_reach) *
                                     static_cast<std::size_t>(2 * m_reach + 1);
        if (runKinds <= maxRunKinds) {
            m_runSeen.assign(runKinds, INT_MIN);
        }
    }

    // Is the box around this pixel worth drawing, given the strokes after it?
    bool keepBox(const QPoint& at)
    {
        if (at.x() < -1 || at.x() > m_width || at.y() < -1 || at.y() > m_height) {
            return false;
        }
        int& seen = m_boxSeen[static_cast<std::size_t>(at.y() + 1)];
        if (seen == at.x()) {
            return false;
        }
        seen = at.x();
        return true;
    }

    bool keepSegment(const QPoint& from, const QPoint& to)
    {
        if (std::max(from.x(), to.x()) < 0 || std::min(from.x(), to.x()) >= m_width ||
            std::max(from.y(), to.y()) < 0 || std::min(from.y(), to.y()) >= m_height) {
            return false;
        }
        if (from.x() != to.x()) {
            // Points never move left, so a segment across columns is one of
            // a kind.
            return true;
        }
        const int row = from.y() + m_reach;
        const int rise = to.y() - from.y() + m_reach;
        if (m_runSeen.empty() || row < 0 || row >= m_height + 2 * m_reach || rise < 0 ||
            rise > 2 * m_reach) {
            return true;
        }
        int& seen = m_runSeen[static_cast<std::size_t>(row) * (2 * m_reach + 1) +
                              static_cast<std::size_t>(rise)];
        if (seen == from.x()) {
            return false;
        }
        seen = from.x();
        return true;
    }

private:
    static constexpr std::size_t maxRunKinds = std::size_t(1) << 22;

    int m_width;
    int m_height;
    int m_reach = 0;
    // Per row (per row and rise for runs): the column in which such a stroke
    // was last kept. Columns only decrease during the selection.
    std::vector<int> m_boxSeen;
    std::vector<int> m_runSeen;
};

// The strokes that can show, last one first.
std::vector<Stroke> visibleStrokes(const std::vector<float>& walk, const QSize& pixels,
                                   const WalkSpace& space)
{
    StrokeSelection selection(pixels, space);
    std::vector<Stroke> strokes;
    const qsizetype last = static_cast<qsizetype>(walk.size()) - 1;
    QPoint next = space.pixelOf(static_cast<double>(last), walk.back());
    if (selection.keepBox(next)) {
        strokes.push_back(boxStroke(last));
    }
    for (qsizetype point = last - 1; point >= 0; --point) {
        const QPoint at =
            space.pixelOf(static_cast<double>(point), walk[static_cast<std::size_t>(point)]);
        if (selection.keepBox(at)) {
            strokes.push_back(boxStroke(point));
        }
        if (selection.keepSegment(at, next)) {
            strokes.push_back(segmentStroke(point));
        }
        next = at;
    }
    return strokes;
}

} // namespace

void drawWalk(QImage& picture, const QString& marks)
{
    if (picture.isNull()) {
        return;
    }
    // Device pixels while drawing, so that the transform below is the whole
    // mapping and a cosmetic pen is exactly one device pixel.
    const qreal ratio = picture.devicePixelRatio();
    picture.setDevicePixelRatio(1);
    picture.fill(Qt::white);

    const std::vector<float> walk = walkValues(marks);
    const WalkSpace space(marks.size(), picture.size());
    const std::vector<Stroke> strokes = visibleStrokes(walk, picture.size(), space);
    const auto pixelOfPoint = [&](qsizetype point) {
        return space.pixelOf(static_cast<double>(point), walk[static_cast<std::size_t>(point)]);
    };

    // The box's corners sit on pixel centres; its outline is the ring of
    // pixels they and its edges fall in, its fill the pixels inside. Filling
    // those areas, rather than stroking the outline, keeps boxes at the edge
    // of the picture exact where they are cut off.
    const double halfWidth = std::abs(space.pixelWidth()) / 2;
    const double halfHeight = std::abs(space.pixelHeight()) / 2;
    const QMarginsF halfPixel(halfWidth, halfHeight, halfWidth, halfHeight);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(space.toPixels());
    painter.setPen(QPen(Qt::black, 0));
    for (auto stroke = strokes.rbegin(); stroke != strokes.rend(); ++stroke) {
        const qsizetype point = static_cast<qsizetype>(*stroke / 2);
        if (*stroke % 2 == 0) {
            painter.drawLine(QLineF(space.centreOf(pixelOfPoint(point)),
                                    space.centreOf(pixelOfPoint(point + 1))));
        } else {
            const QRectF box = space.boxAround(pixelOfPoint(point));
            painter.fillRect(box + halfPixel, Qt::black);
            painter.fillRect(box - halfPixel, Qt::red);
        }
    }
    painter.end();
    picture.setDevicePixelRatio(ratio);
}
