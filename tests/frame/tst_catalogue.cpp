// The English catalogue against the sources: every translatable text has its
// English, no English is kept for a text that is gone, and the catalogue the
// program loads is the one compiled from the committed file.

#include "GlobalTables.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct CatalogueEntry
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    QString type; // "", "unfinished", "vanished" or "obsolete"
    qint64 line = 0;
};

// Reads the messages of a .ts file; an unreadable or malformed file gives
// an error text instead.
QVector<CatalogueEntry> readCatalogue(const QString& path, QString* error)
{
    QVector<CatalogueEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    CatalogueEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            entry = CatalogueEntry();
            entry.context = context;
            entry.line = xml.lineNumber();
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            // Plural messages keep their forms in child elements.
            entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            entries.append(entry);
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return entries;
}

QString describe(const CatalogueEntry& e)
{
    QString text = e.source;
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (text.size() > 80)
        text = text.left(77) + QLatin1String("...");
    return QStringLiteral("%1 \"%2\"").arg(e.context, text);
}

// The test's own message is cut short, so every fault goes to the log.
bool reportFaults(const QStringList& faults)
{
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    return faults.isEmpty();
}

} // namespace

class tst_Catalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasItsEnglish();
    void committedCatalogueIsWellFormed();
    void programLoadsTheCompiledCatalogue();
    void chineseCatalogueStaysEmpty();
    void sharedCodeTextsAreListed();
};

// lupdate merges the sources into a copy of the committed catalogue; whatever
// it marks unfinished lacks its English, whatever it marks vanished or
// obsolete is English for a text that no longer exists.
void tst_Catalogue::everyTextHasItsEnglish()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("lang_En.ts"));
    QVERIFY(QFile::copy(QStringLiteral(SW_EN_TS), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY2(QFile::exists(QStringLiteral(SW_FAMILY_TEXTS)), SW_FAMILY_TEXTS);

    QProcess lupdate;
    lupdate.start(QStringLiteral(SW_LUPDATE),
                  { QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral(SW_SOURCE_DIR),
                    QStringLiteral(SW_FAMILY_TEXTS), QStringLiteral("-ts"), copy });
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    const QString output
        = QString::fromLocal8Bit(lupdate.readAllStandardOutput() + lupdate.readAllStandardError());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));

    QString error;
    const QVector<CatalogueEntry> merged = readCatalogue(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!merged.isEmpty());

    QStringList faults;
    // A text lupdate cannot place (tr() in a class without Q_OBJECT, a
    // context it does not know) would be missing from the catalogue unseen.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("warning"), Qt::CaseInsensitive))
            faults << QStringLiteral("lupdate: %1").arg(line.trimmed());
    }
    for (const CatalogueEntry& e : merged) {
        if (e.type == QLatin1String("unfinished"))
            faults << QStringLiteral("no English: %1").arg(describe(e));
        else if (e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete"))
            faults << QStringLiteral("English for a text no longer in the sources: %1").arg(describe(e));
    }
    QVERIFY2(reportFaults(faults), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
}

// Faults lupdate would not report: an English left empty, and one text given
// twice (two merged context blocks), of which lrelease keeps only one.
void tst_Catalogue::committedCatalogueIsWellFormed()
{
    QString error;
    const QVector<CatalogueEntry> entries = readCatalogue(QStringLiteral(SW_EN_TS), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList faults;
    QMap<QString, qint64> seen;
    for (const CatalogueEntry& e : entries) {
        const QString key = e.context + QChar(0) + e.source + QChar(0) + e.comment;
        if (seen.contains(key))
            faults
                << QStringLiteral("line %1 repeats line %2: %3").arg(e.line).arg(seen[key]).arg(describe(e));
        else
            seen.insert(key, e.line);
        if (e.type.isEmpty() && e.translation.trimmed().isEmpty())
            faults << QStringLiteral("line %1, empty English: %2").arg(e.line).arg(describe(e));
    }
    QVERIFY2(reportFaults(faults), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
}

// The window loads the English file named by the language table from the
// resources; it must be there and say what the committed catalogue says.
void tst_Catalogue::programLoadsTheCompiledCatalogue()
{
    QTranslator english;
    const QString path = QStringLiteral(":/res_lang/") + gLanguages[1].qmFile;
    QVERIFY2(english.load(path), qPrintable(path));

    QString error;
    const QVector<CatalogueEntry> entries = readCatalogue(QStringLiteral(SW_EN_TS), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList faults;
    int checked = 0;
    for (const CatalogueEntry& e : entries) {
        if (!e.type.isEmpty() || e.translation.isEmpty())
            continue;
        ++checked;
        const QString shown
            = english.translate(e.context.toUtf8().constData(), e.source.toUtf8().constData(),
                                e.comment.isEmpty() ? nullptr : e.comment.toUtf8().constData());
        if (shown != e.translation)
            faults << QStringLiteral("%1 shows \"%2\", the catalogue says \"%3\"")
                          .arg(describe(e), shown, e.translation);
    }
    QVERIFY(checked > 0);
    QVERIFY2(reportFaults(faults), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
}

// Chinese is the language the texts are written in: its file only answers
// the language table's first row and must hold no texts, since it is never
// loaded and a text put there would never be shown.
void tst_Catalogue::chineseCatalogueStaysEmpty()
{
    QVERIFY(QFile::exists(QStringLiteral(":/res_lang/") + gLanguages[0].qmFile));
    QString error;
    const QVector<CatalogueEntry> entries = readCatalogue(QStringLiteral(SW_ZH_TS), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList texts;
    for (const CatalogueEntry& e : entries)
        texts << describe(e);
    QVERIFY2(reportFaults(texts), "the Chinese catalogue holds texts");
}

// lupdate cannot see a text that shared code translates under a context held
// in a variable; unless its line is in a .texts file, it never reaches the
// catalogue and stays Chinese in English mode without any test noticing.
void tst_Catalogue::sharedCodeTextsAreListed()
{
    QFile generated(QStringLiteral(SW_FAMILY_TEXTS));
    QVERIFY(generated.open(QIODevice::ReadOnly));
    const QString listed = QString::fromUtf8(generated.readAll());

    // familyTr(context, "text") and the main window's familyText("text").
    const QRegularExpression call(
        QStringLiteral(R"re(\b(?:familyTr\s*\([^,()]*,|familyText\s*\()\s*"((?:[^"\\]|\\.)*)"\s*\))re"));
    QStringList faults;
    int found = 0;
    QDirIterator it(QStringLiteral(SW_SOURCE_DIR), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();) {
            const QString text = m.next().captured(1);
            ++found;
            if (!listed.contains(QStringLiteral(", \"%1\")").arg(text)))
                faults << QStringLiteral("%1: \"%2\" is in no .texts file").arg(file.fileName(), text);
        }
    }
    QVERIFY(found > 0);
    QVERIFY2(reportFaults(faults), qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
}

QTEST_GUILESS_MAIN(tst_Catalogue)
#include "tst_catalogue.moc"
