// Draws the type steps' pictures: black silhouettes on transparency, 256 x 256, which
// the kiosk tints in one colour.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// The drawing functions use absolute pixels on this canvas, with y growing downwards, so changing
// the size alone would not scale the pictures.
constexpr int kSize = 256;

// Works from the outside in, alternately erasing and filling: radius 17 gives a gap of 22, a tyre
// of 17, a hole of 6.8 and a hub of about 3. The gap cuts into whatever is already there, so
// wheels come after the body.
void wheel(QPainter &p, QPointF centre, qreal r)
{
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(centre, r + 5, r + 5); // the gap of the wheel arch
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawEllipse(centre, r, r);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(centre, r * 0.4, r * 0.4);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawEllipse(centre, r * 0.18, r * 0.18);
}

// Erases to transparency instead of painting a colour, so windows stay open when the picture is
// tinted. Normal mode is restored because the callers go on filling shapes.
void clear(QPainter &p, const QPainterPath &path)
{
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawPath(path);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// A tractor cab facing right, its back at x and its floor at floor.
void cab(QPainter &p, qreal x, qreal floor)
{
    // With x 152 and floor 176, the cab spans 152 to 238 across and 80 to 176 down.
    p.drawPath(polygon({{x, floor - 96},
                        {x + 46, floor - 96},
                        {x + 66, floor - 62},
                        {x + 84, floor - 56},
                        {x + 86, floor},
                        {x, floor}}));
    clear(p, polygon({{x + 12, floor - 86}, {x + 42, floor - 86}, {x + 56, floor - 62}, {x + 12, floor - 62}}));
}

void semiTruck(QPainter &p)
{
    QPainterPath trailer;
    trailer.addRoundedRect(QRectF(8, 66, 136, 100), 6, 6);
    p.drawPath(trailer);
    cab(p, 152, 176);
    // The frame bridges the 8 pixels between the trailer's end at 144 and the cab at 152.
    p.drawRect(QRectF(8, 166, 144, 10));
    for (qreal x : {40.0, 84.0, 178.0, 218.0})
        wheel(p, {x, 190}, 17);
}

void deliveryTruck(QPainter &p)
{
    QPainterPath box;
    box.addRoundedRect(QRectF(10, 58, 150, 118), 6, 6);
    p.drawPath(box);
    p.drawPath(polygon({{164, 94}, {206, 94}, {234, 132}, {244, 136}, {244, 184}, {164, 184}}));
    clear(p, polygon({{176, 104}, {202, 104}, {222, 132}, {176, 132}}));
    // Joins the box, which ends at 160, to the cab starting at 164.
    p.drawRect(QRectF(10, 176, 160, 8));
    for (qreal x : {54.0, 204.0})
        wheel(p, {x, 190}, 21);
}

void vehicle(QPainter &p)
{
    // The outline runs from the rear bottom corner over the roof to the front; the curves round
    // the corners between the straight edges.
    QPainterPath body;
    body.moveTo(12, 168);
    body.lineTo(12, 134);
    body.quadTo(14, 122, 40, 118);
    body.lineTo(76, 86);
    body.quadTo(82, 80, 96, 80);
    body.lineTo(164, 80);
    body.quadTo(176, 80, 184, 88);
    body.lineTo(212, 118);
    body.quadTo(240, 122, 244, 140);
    body.lineTo(244, 168);
    body.closeSubpath();
    p.drawPath(body);
    clear(p, polygon({{86, 92}, {124, 92}, {124, 118}, {60, 118}}));
    // Starts 10 pixels after the first window ends at 124, which leaves a pillar between them.
    clear(p, polygon({{134, 92}, {170, 92}, {194, 118}, {134, 118}}));
    for (qreal x : {66.0, 192.0})
        wheel(p, {x, 170}, 23);
}

void container(QPainter &p)
{
    QPainterPath box;
    box.addRoundedRect(QRectF(12, 62, 232, 132), 5, 5);
    p.drawPath(box);
    // The corrugations.
    for (qreal x = 30; x < 230; x += 19) {
        // Starts run from 30 to 220 in steps of 19, giving eleven slots 7 wide with 12 pixels of
        // wall between them. The last ends at 227, inside the box edge at 244.
        QPainterPath slot;
        slot.addRoundedRect(QRectF(x, 78, 7, 100), 3, 3);
        clear(p, slot);
    }
}

void trailer(QPainter &p)
{
    QPainterPath box;
    box.addRoundedRect(QRectF(10, 62, 188, 104), 6, 6);
    p.drawPath(box);
    p.drawRect(QRectF(10, 166, 190, 10));
    // The tongue with its coupler, and the landing gear.
    p.drawPath(polygon({{196, 146}, {234, 158}, {234, 166}, {196, 166}}));
    p.drawEllipse(QPointF(236, 162), 9, 9);
    p.drawRect(QRectF(166, 176, 7, 26));
    // The foot overlaps the post by 2 pixels and shares its centre at 169.5; its bottom at 206 is
    // almost level with the wheels at 207.
    p.drawRect(QRectF(158, 200, 23, 6));
    for (qreal x : {42.0, 86.0})
        wheel(p, {x, 190}, 17);
}

void trawl(QPainter &p)
{
    // The tractor alone, pulling an empty chassis frame.
    cab(p, 150, 176);
    p.drawRect(QRectF(10, 160, 142, 10));
    p.drawRect(QRectF(20, 150, 14, 10));
    p.drawRect(QRectF(112, 150, 30, 10));
    // Overlaps the bar above by 4 pixels, making one frame 16 deep, and runs on under the cab to
    // 240.
    p.drawRect(QRectF(10, 166, 230, 10));
    for (qreal x : {40.0, 84.0, 178.0, 218.0})
        wheel(p, {x, 190}, 17);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/icons");
    QDir().mkpath(dir);
    // Each name becomes the file name, and the pictures are written in this order.
    const std::pair<const char *, std::function<void(QPainter &)>> pictures[] = {
        {"semi-truck", semiTruck}, {"delivery-truck", deliveryTruck},
        {"vehicle", vehicle},      {"container", container},
        {"trailer", trailer},      {"trawl", trawl},
    };
    for (const auto &[name, draw] : pictures) {
        // The format needs an alpha channel, since erasing in the drawing functions works by
        // setting alpha to zero.
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is filled before painting.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Without an outline the shapes keep exactly the sizes given.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        draw(p);
        // Painting must be finished before the image is saved.
        p.end();
        const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
        // The first failure stops the run with exit code 1; pictures saved before it stay on disk.
        // This also catches a folder that mkpath could not create.
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
