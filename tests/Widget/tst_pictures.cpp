// The pictures that explain the remote and its tools: each manual names the
// model it shows in the language of its texts, the S5/S6 tags meet the chooser
// frames of the real window in both families and languages, the laser beam
// ends in its dot, the badge's sparkle stays on the disc and the magnifier
// preview's lens has something to enlarge.

#include "GlobalTables.h"
#include "MainWindowRig.h"
#include "ModeRegionWidget.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>

namespace {

// The order matters to manualsDiffer, which uses one index for both the rendered pictures and
// these paths in its message. A manual added here is compared with the others, but its caption is
// checked only once it has a row in manualNamesItsModel_data.
const char* const kAllManuals[] = {
    ":/res2/manual_tx100_zh.svg",         ":/res2/manual_tx100_en.svg",
    ":/res2/manual_tx200_zh.svg",         ":/res2/manual_tx200_en.svg",
    ":/res2/manual_tx300_zh_red.svg",     ":/res2/manual_tx300_en_red.svg",
    ":/res2/manual_tx300_zh_digital.svg", ":/res2/manual_tx300_en_digital.svg",
    ":/res2/manual_tx400_en_green.svg",
};

// Two parallel lists: entry i of both comes from the same element, so they must grow together.
struct SvgTexts
{
    QStringList texts; // every <text>, in document order
    QStringList families; // the font-family of each
};

// A file that can't be opened gives empty lists rather than an error, so callers check the size
// before they take first(). A parse error also ends the loop, leaving the texts read up to there.
SvgTexts readTexts(const QString& path)
{
    SvgTexts out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text")) {
            // Read before the text, because readElementText moves the reader on to the end tag,
            // where the attributes are gone. Only the element's own attribute counts; a family
            // inherited from a group comes out as an empty string.
            out.families << xml.attributes().value(QLatin1String("font-family")).toString();
            // Text inside nested elements is joined in. Without this flag a child element would
            // raise a reader error and end the walk.
            out.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return out;
}

// Keeps order and repeats: a text with TX300 and then TX400 gives exactly that list, and a model
// named twice appears twice. The caption comparison depends on both.
QStringList modelsNamedIn(const QString& text)
{
    static const QRegularExpression model(QStringLiteral("TX[1-4]00"));
    QStringList out;
    auto it = model.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0);
    return out;
}

// Tests the basic block of CJK ideographs only, so Chinese punctuation or full-width forms alone
// don't make a text Chinese.
bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

QImage render(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without the fill, pixels the picture leaves
    // untouched would be random and the comparison in manualsDiffer would mean nothing.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// An element's box in the picture's own units, its transforms applied.
QRectF elementBox(QSvgRenderer& renderer, const QString& id)
{
    // boundsOnElement leaves the transforms out, so they are applied here. The result is upright:
    // for a rotated element it is the larger rectangle around it, which is why the laser test maps
    // its beam as a polygon instead.
    return renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id));
}

// Integer weights that add up to 1000, so the result stays within 0 to 255: white gives 255, pure
// green 149685 / 1000 = 149.
int luminance(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the _data suffix fills the table for its
// namesake, which then runs once per row and fetches the columns by name and type, so the two must
// change together.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void manualNamesItsModel_data();
    void manualNamesItsModel();
    void modelTableManualsNameTheModel();
    void manualsDiffer();
    void keyTagsMeetTheirFrames_data();
    void keyTagsMeetTheirFrames();
    void laserBeamEndsInItsDot_data();
    void laserBeamEndsInItsDot();
    void badgeSparkleStaysOnTheDisc();
    void magnifierLensEnlargesDetail_data();
    void magnifierLensEnlargesDetail();
};

void TestPictures::manualNamesItsModel_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("models"); // named in the caption
    QTest::addColumn<bool>("keysS5S6");

    // Compared as a list, so this must be the order in which the caption names the models.
    const QStringList both { "TX300", "TX400" };
    QTest::newRow("TX100 zh") << ":/res2/manual_tx100_zh.svg" << true << QStringList { "TX100" } << false;
    QTest::newRow("TX100 en") << ":/res2/manual_tx100_en.svg" << false << QStringList { "TX100" } << false;
    QTest::newRow("TX200 zh") << ":/res2/manual_tx200_zh.svg" << true << QStringList { "TX200" } << false;
    QTest::newRow("TX200 en") << ":/res2/manual_tx200_en.svg" << false << QStringList { "TX200" } << false;
    // Shown for both models (the TX400 in Chinese and with the digital laser).
    QTest::newRow("TX300 red zh") << ":/res2/manual_tx300_zh_red.svg" << true << both << true;
    QTest::newRow("TX300 red en") << ":/res2/manual_tx300_en_red.svg" << false << both << true;
    QTest::newRow("TX300 digital zh") << ":/res2/manual_tx300_zh_digital.svg" << true << both << true;
    QTest::newRow("TX300 digital en") << ":/res2/manual_tx300_en_digital.svg" << false << both << true;
    QTest::newRow("TX400 green en") << ":/res2/manual_tx400_en_green.svg" << false << QStringList { "TX400" }
                                    << true;
}

void TestPictures::manualNamesItsModel()
{
    QFETCH(QString, path);
    QFETCH(bool, chinese);
    QFETCH(QStringList, models);
    QFETCH(bool, keysS5S6);

    QSvgRenderer renderer(path);
    QVERIFY2(renderer.isValid(), qPrintable(path));
    // The design size the label scales from; the page is 800x499 / 1280x798.
    QCOMPARE(renderer.defaultSize(), QSize(400, 240));

    const SvgTexts svg = readTexts(path);
    // Also guards the first() below, which needs a list that isn't empty.
    QVERIFY(svg.texts.size() > 3);
    QCOMPARE(modelsNamedIn(svg.texts.first()), models);
    // No other model is named anywhere in the picture.
    for (const QString& text : svg.texts) {
        for (const QString& named : modelsNamedIn(text))
            QVERIFY2(models.contains(named), qPrintable(text));
    }
    // The family the program maps to its CJK font, on every text.
    QCOMPARE(svg.families.count(QStringLiteral("汉仪旗黑-55S")), svg.families.size());
    int chineseTexts = 0;
    for (const QString& text : svg.texts)
        chineseTexts += hasChinese(text) ? 1 : 0;
    // A Chinese page may keep some texts without Chinese, so three with it are enough; an English
    // page may have none at all.
    if (chinese)
        QVERIFY(chineseTexts >= 3);
    else
        QCOMPARE(chineseTexts, 0);

    // Works both ways: the S5/S6 manuals must have all six elements and the others none of them.
    // keyTagsMeetTheirFrames finds its boxes by the tag and leader ids.
    for (const char* id : { "key-s5", "key-s6", "tag-s5", "tag-s6", "leader-s5", "leader-s6" })
        QCOMPARE(renderer.elementExists(QLatin1String(id)), keysS5S6);
    for (const char* id : { "key-tool", "key-page-up", "key-page-down" })
        QVERIFY2(renderer.elementExists(QLatin1String(id)), id);
}

void TestPictures::modelTableManualsNameTheModel()
{
    QCOMPARE(gDeviceModels.size(), 4);
    for (const DeviceModelInfo& row : gDeviceModels) {
        // Product type 3 becomes TX300. modelsNamedIn recognises only TX100 to TX400, so a type
        // beyond 4 would need a wider pattern there.
        const QString model = QStringLiteral("TX%1").arg(row.productType * 100);
        for (const QString& path : { row.manualZh, row.manualEn }) {
            const SvgTexts svg = readTexts(path);
            QVERIFY2(!svg.texts.isEmpty(), qPrintable(path));
            // Membership, not equality, because one picture may serve two models and name both in
            // its caption.
            QVERIFY2(modelsNamedIn(svg.texts.first()).contains(model), qPrintable(model + ": " + path));
        }
    }
}

void TestPictures::manualsDiffer()
{
    QList<QImage> pictures;
    for (const char* path : kAllManuals)
        pictures << render(QString::fromLatin1(path), QSize(400, 240));
    // Compares each pair once: nine pictures make 9 * 8 / 2 = 36 comparisons. Files that fail to
    // load render as blank images, so two of them would count as equal and fail here.
    for (int i = 0; i < pictures.size(); ++i) {
        for (int j = i + 1; j < pictures.size(); ++j)
            QVERIFY2(pictures[i] != pictures[j],
                     qPrintable(QStringLiteral("%1 = %2").arg(kAllManuals[i], kAllManuals[j])));
    }
}

void TestPictures::keyTagsMeetTheirFrames_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("physicalLaser");
    QTest::addColumn<QString>("picture");

    for (const char* family : { "1920", "2k" }) {
        // Starts a row with its family column already filled, so each call below streams the
        // remaining columns in their declared order: model, language, physicalLaser, picture.
        auto row = [family](const char* name) -> QTestData& {
            return QTest::addRow("%s %s", family, name) << QString::fromLatin1(family);
        };
        row("TX300 red zh") << 3 << 0 << true << ":/res2/manual_tx300_zh_red.svg";
        row("TX300 red en") << 3 << 1 << true << ":/res2/manual_tx300_en_red.svg";
        row("TX300 digital zh") << 3 << 0 << false << ":/res2/manual_tx300_zh_digital.svg";
        // In English the TX400 shares the TX300's digital picture; with the physical laser on, the
        // next row expects its own green one.
        row("TX400 digital en") << 4 << 1 << false << ":/res2/manual_tx300_en_digital.svg";
        row("TX400 green en") << 4 << 1 << true << ":/res2/manual_tx400_en_green.svg";
    }
}

// The tags sit left of the frames, each leader reaches its frame's left edge,
// and both lie within the frame's height, in the window's own geometry after
// its language layout.
void TestPictures::keyTagsMeetTheirFrames()
{
    QFETCH(QString, family);
    QFETCH(int, model);
    QFETCH(int, language);
    QFETCH(bool, physicalLaser);
    QFETCH(QString, picture);

    // The stored model and language match the arguments of the showManual call below, so the
    // layout and the picture belong to the same case.
    MainWindowRig rig(
        family,
        { { QStringLiteral("SelectDeviceType"), model }, { QStringLiteral("ViewLanguage"), language } });
    // Set before the manual is shown, since the expected picture depends on it.
    rig.devices.physicalLaserOn = physicalLaser;
    if (language == 0)
        rig.window->showManualZh(model);
    else
        rig.window->showManualEn(model);
    QLabel* label = rig.ui.mLabelFunction;
    QCOMPARE(label->styleSheet(), QStringLiteral("image: url(%1);").arg(picture));
    // isHidden asks for the frame's own state, so the check doesn't depend on the window being on
    // screen.
    QVERIFY(!rig.ui.frameS5->isHidden());
    QVERIFY(!rig.ui.frameS6->isHidden());
    // The frames' geometry and the label's position are compared directly below, which is valid
    // only while they share a parent.
    QCOMPARE(rig.ui.frameS5->parentWidget(), label->parentWidget());

    // The picture as the label's image sheet draws it: scaled to fit, centred.
    QSvgRenderer renderer(picture);
    QSizeF drawn = renderer.defaultSize();
    // For example, 400x240 in an area of 800x499 is limited by the width: it becomes 800x480, and
    // centring leaves 9.5 above and below.
    drawn.scale(label->contentsRect().size(), Qt::KeepAspectRatio);
    const QRectF area(QPointF(label->x() + (label->width() - drawn.width()) / 2,
                              label->y() + (label->height() - drawn.height()) / 2),
                      drawn);
    const qreal scale = drawn.width() / renderer.defaultSize().width();
    // Maps a box from picture units to the coordinates of the label's parent. At scale 2, a box at
    // 10,20 lands 20 right of and 40 below the drawn picture's corner, with its size doubled.
    auto onPage = [&](const QRectF& box) {
        return QRectF(area.topLeft() + box.topLeft() * scale, box.size() * scale);
    };
    // Holds the label alone, with its own corner as origin. The frames are siblings and don't
    // appear in it, so they can't cover the tag sampled below.
    const QImage shot = label->grab().toImage();

    // The key completes the element ids, so s5 leads to tag-s5 and leader-s5.
    const struct
    {
        const char* key;
        QFrame* frame;
    } marks[] = { { "s5", rig.ui.frameS5 }, { "s6", rig.ui.frameS6 } };
    for (const auto& mark : marks) {
        const QString key = QLatin1String(mark.key);
        const QRectF tag = onPage(elementBox(renderer, QStringLiteral("tag-") + key));
        const QRectF leader = onPage(elementBox(renderer, QStringLiteral("leader-") + key));
        const QRect frame = mark.frame->geometry();
        const QString where = QStringLiteral("%1: tag %2,%3 %4x%5, frame %6,%7 %8x%9")
                                  .arg(key)
                                  .arg(tag.x())
                                  .arg(tag.y())
                                  .arg(tag.width())
                                  .arg(tag.height())
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        QVERIFY2(tag.right() <= frame.left(), qPrintable(where));
        // The gap must stay under 8 % of the label's width, which is 64 for a label 800 wide.
        QVERIFY2(frame.left() - tag.right() < 0.08 * label->width(), qPrintable(where));
        // The leader may run on into the frame; one unit short is tolerated for rounding.
        QVERIFY2(leader.right() >= frame.left() - 1, qPrintable(where));
        // QRect::bottom() is top + height - 1, so the added 1 gives the true lower edge: a frame
        // at y 100 with height 40 reports 139, and the tag may reach 140.
        QVERIFY2(tag.top() >= frame.top() && tag.bottom() <= frame.bottom() + 1, qPrintable(where));
        // The tag really is drawn there, in the accent colour.
        const QPoint inTag
            = (QPointF(tag.left() + tag.width() * 0.12, tag.center().y()) - label->pos()).toPoint();
        const QColor seen = shot.pixelColor(inTag);
        // Each channel may be off by less than 24, so green passes from 191 to 237 and blue from
        // 169 to 215.
        QVERIFY2(qAbs(seen.red() - 1) < 24 && qAbs(seen.green() - 214) < 24 && qAbs(seen.blue() - 192) < 24,
                 qPrintable(where + QStringLiteral(", colour ") + seen.name()));
    }
}

void TestPictures::laserBeamEndsInItsDot_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("red") << ":/res2/image_red_laser.svg";
    QTest::newRow("green") << ":/res2/image_green_laser.svg";
}

void TestPictures::laserBeamEndsInItsDot()
{
    QFETCH(QString, path);
    QSvgRenderer renderer(path);
    QVERIFY(renderer.isValid());
    const QRectF picture(QPointF(0, 0), renderer.defaultSize());
    const QTransform toPicture = renderer.transformForElement(QStringLiteral("beam"));
    // Mapped corner by corner, so a slanted beam stays slanted. An upright box around it would
    // take in much empty space and accept a dot well off the beam.
    const QPolygonF beam = toPicture.map(QPolygonF(renderer.boundsOnElement(QStringLiteral("beam"))));
    const QRectF dot = elementBox(renderer, QStringLiteral("dot"));
    // A missing dot element gives a null box, which contains() refuses.
    QVERIFY(picture.contains(dot));
    // The dot's centre lies on the beam's far end, within the dot.
    qreal nearest = 1e9;
    for (int i = 0; i < beam.size(); ++i) {
        const QPointF a = beam[i];
        const QPointF b = beam[(i + 1) % beam.size()];
        const QPointF ab = b - a;
        // Position along the edge of the point nearest to the dot's centre, clamped to the edge's
        // ends. For an edge from 0,0 to 10,0 and a centre at 13,4 it is 1.3, clamped to 1, and the
        // distance is hypot(3, 4) = 5.
        const qreal t
            = std::clamp(QPointF::dotProduct(dot.center() - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        const QPointF d = dot.center() - (a + t * ab);
        nearest = std::min(nearest, std::hypot(d.x(), d.y()));
    }
    // Passes when the centre lies inside the beam or within half the dot's width of its outline.
    QVERIFY2(beam.containsPoint(dot.center(), Qt::OddEvenFill) || nearest <= dot.width() / 2,
             qPrintable(QString::number(nearest)));
}

void TestPictures::badgeSparkleStaysOnTheDisc()
{
    QSvgRenderer renderer(QStringLiteral(":/res1/laser.svg"));
    QVERIFY(renderer.isValid());
    const QRectF sparkle = elementBox(renderer, QStringLiteral("sparkle"));
    const QPointF centre(30, 30);
    // Corners with the stroke's half width and a clear margin to the rim.
    const qreal reach = 30 - 3;
    // The corners suffice, since no point of a rectangle is farther from the centre than its
    // farthest corner.
    for (const QPointF& corner :
         { sparkle.topLeft(), sparkle.topRight(), sparkle.bottomLeft(), sparkle.bottomRight() }) {
        const QPointF d = corner - centre;
        // With 0.6 for the stroke, a corner may lie at most 26.4 from the centre: one at 45,45 is
        // about 21.2 away and passes. A missing sparkle gives corners at 0,0, about 42.4 away, and
        // fails.
        QVERIFY2(std::hypot(d.x(), d.y()) + 0.6 <= reach,
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    }
}

void TestPictures::magnifierLensEnlargesDetail_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("factor");
    for (const char* family : { "1920", "2k" }) {
        for (double factor : { 1.5, 2.0, 5.0 })
            QTest::addRow("%s x%g", family, factor) << QString::fromLatin1(family) << factor;
    }
}

// Inside the lens there are edges (bars against the card, the card against
// the sky), not only the sky's smooth gradient.
void TestPictures::magnifierLensEnlargesDetail()
{
    QFETCH(QString, family);
    QFETCH(double, factor);
    MainWindowRig rig(family, { { QStringLiteral("MagnifierMutli"), factor } });
    rig.window->setMagnifierMutli(factor);
    ModeRegionWidget* preview = rig.ui.mWidgetModeSettingMagnfier;
    const QImage shot = preview->grab().toImage();
    // Taken from the window's family, so the sampled area follows the lens in both layouts.
    const QPoint centre = rig.window->family().previewCenter;
    const int r = 60; // inside the ring
    int edges = 0;
    int inside = 0;
    for (int y = centre.y() - r; y < centre.y() + r; ++y) {
        for (int x = centre.x() - r; x < centre.x() + r; ++x) {
            // Keeps the disc out of the scanned square, comparing squared distances to avoid a
            // root.
            if ((x - centre.x()) * (x - centre.x()) + (y - centre.y()) * (y - centre.y()) > r * r)
                continue;
            ++inside;
            const int here = luminance(shot.pixel(x, y));
            // Compares with the right and lower neighbours only, so each pixel counts once at
            // most. The image must therefore reach r beyond the centre on those two sides.
            if (qAbs(here - luminance(shot.pixel(x + 1, y))) > 40
                || qAbs(here - luminance(shot.pixel(x, y + 1))) > 40)
                ++edges;
        }
    }
    // The disc of radius 60 holds about 11,300 pixels. The count depends on r alone, so this fails
    // if the radius is cut too far for the share below to mean much.
    QVERIFY(inside > 10000);
    // More than one pixel in a hundred must be an edge, here roughly 113.
    QVERIFY2(edges > inside / 100, qPrintable(QStringLiteral("%1 edge pixels of %2").arg(edges).arg(inside)));
}

// Provides main() with the application object that the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
