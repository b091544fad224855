// The translation and read-aloud window: language lists, the translation service (answered
// by a local server) and speech output.

#include "kit/TestHook.h"
#include "platform/settings/Settings.h"
#include "player/auxiliary/Uebersetzung.h"
#include "player/auxiliary/frmTranslation.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextToSpeech>
#include <QtTest>

using namespace klang::player;

namespace {
// Name of the settings file the window reads and writes; tests save settings under it before
// building the window.
const QString App = QStringLiteral("KlangtruhePlayer");
const QString Sektion = QStringLiteral("Options");

// Answers POST /translate with a fixed text, or never when stumm.
class Dienst : public QTcpServer
{
public:
    // Sent back as translatedText.
    QString antwort;
    // When set, requests are counted but never answered, so the client runs into its time limit.
    bool stumm = false;
    // The JSON body of the latest complete request.
    QJsonObject empfangen;
    // The request line of the latest complete request, e.g. "POST /translate HTTP/1.1".
    QByteArray pfad;
    int anfragen = 0;
    // Answers in its own way once the request has come whole.
    std::function<void(QTcpSocket*)> eigen;

    Dienst()
    {
        // Listens on loopback; adresse() gives the port that was picked.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = nextPendingConnection();
            // One buffer per connection collects the bytes over several readyRead calls until the
            // header and the body are complete.
            auto puffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, s, [this, s, puffer] {
                *puffer += s->readAll();
                // The header ends at the first empty line; until it has arrived nothing is done.
                const int kopfEnde = puffer->indexOf("\r\n\r\n");
                if (kopfEnde < 0)
                    return;
                // Lowercased so that the Content-Length header is found whatever its case.
                const QByteArray kopf = puffer->left(kopfEnde).toLower();
                const int l = kopf.indexOf("content-length:");
                // The value runs from after "content-length:" (15 characters) to the next carriage
                // return: "content-length: 42\r" gives " 42", trimmed to 42.
                const int laenge = kopf.mid(l + 15, kopf.indexOf('\r', l) - l - 15).trimmed().toInt();
                // The body starts 4 bytes after the header end; with 42 announced the buffer must
                // hold kopfEnde + 46 bytes.
                if (puffer->size() < kopfEnde + 4 + laenge)
                    return;
                pfad = puffer->left(puffer->indexOf("\r\n"));
                empfangen = QJsonDocument::fromJson(puffer->mid(kopfEnde + 4, laenge)).object();
                ++anfragen;
                // Cleared so a further request on the same connection starts with an empty buffer.
                puffer->clear();
                // A custom answer still comes after the request is recorded and counted.
                if (eigen) {
                    eigen(s);
                    return;
                }
                if (stumm)
                    return;
                const QByteArray body = QJsonDocument(QJsonObject{{"translatedText", antwort}}).toJson();
                // The reply gives its own length and closes the connection after sending.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                         + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            });
        });
    }
    QString adresse() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// Records what is to be spoken instead of speaking; the finish callbacks are kept in offen so the
// test decides when speaking ends.
struct Recorder : Vorleser
{
    QStringList texte;
    QList<std::function<void()>> offen;
    void sprechen(const QString& text, const QString&, int, std::function<void()> fertig) override
    {
        texte << text;
        offen << fertig;
    }
};
} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT
private:
    // Created anew in init and dropped in cleanup, so each test has an environment of its own.
    std::unique_ptr<klang::test::TestEnvironment> m_env;

private slots:
    void init()
    {
        m_env = std::make_unique<klang::test::TestEnvironment>();
        kit::testhook::enable();
        kit::testhook::clear();
    }
    void cleanup()
    {
        kit::testhook::disable();
        m_env.reset();
    }

    void sprachliste()
    {
        const QStringList& liste = Sprachliste();
        // 246 entries, all different, starting with "AW - Aruba" and ending with "ZW - Simbabwe".
        QCOMPARE(liste.size(), 246);
        QCOMPARE(liste.first(), QStringLiteral("AW - Aruba"));
        QCOMPARE(liste.last(), QStringLiteral("ZW - Simbabwe"));
        QCOMPARE(QSet<QString>(liste.begin(), liste.end()).size(), 246);
        // "DE - Deutsch" is not in the list, yet the source box shows it as its current text
        // below.
        QVERIFY(!liste.contains(QStringLiteral("DE - Deutsch")));
        // "EN - Englisch" comes right after "EH - Westsahara".
        QCOMPARE(liste.indexOf(QStringLiteral("EN - Englisch")), liste.indexOf(QStringLiteral("EH - Westsahara")) + 1);
        // Sprachcode keeps the code's case as written ("By") and gives an empty string for text
        // without the " - " separator.
        QCOMPARE(Sprachcode(QStringLiteral("By - Weißrussland")), QStringLiteral("By"));
        QCOMPARE(Sprachcode(QStringLiteral("DE - Deutsch")), QStringLiteral("DE"));
        QCOMPARE(Sprachcode(QStringLiteral("xyz")), QString());
        // dienstSprache turns a list code into the service's language: GB gives "en", Ch gives
        // "de", FR gives "fr".
        QCOMPARE(dienstSprache(QStringLiteral("GB")), QStringLiteral("en"));
        QCOMPARE(dienstSprache(QStringLiteral("Ch")), QStringLiteral("de"));
        QCOMPARE(dienstSprache(QStringLiteral("FR")), QStringLiteral("fr"));

        frmTranslation fenster(new Recorder);
        QCOMPARE(fenster.cboVon->count(), 246);
        QCOMPARE(fenster.cboNach->count(), 246);
        QCOMPARE(fenster.cboVon->currentText(), QStringLiteral("DE - Deutsch"));
        QCOMPARE(fenster.cboNach->currentText(), QStringLiteral("EN - Englisch"));
    }

    void uebersetzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nach");
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<bool>("stumm");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("anfragen");
        // &, #, |, % and ü must reach the service unchanged as the JSON field q.
        QTest::newRow("sonderzeichen") << "a&b #c|d %e ü" << "EN - Englisch" << "translated" << false << true << 1;
        // A translation equal to the source text counts as failed and leaves the target text as it
        // was.
        QTest::newRow("gleich dem text") << "Haus" << "EN - Englisch" << "Haus" << false << false << 1;
        // Source and target both have code DE, so no request is made.
        QTest::newRow("gleiche codes") << "Haus" << "DE - Deutschland" << "x" << false << false << 0;
        QTest::newRow("leerer text") << "" << "EN - Englisch" << "x" << false << false << 0;
        // A silent service means one request and a failure once the time limit runs out.
        QTest::newRow("keine antwort") << "Haus" << "EN - Englisch" << "x" << true << false << 1;
        QTest::newRow("300 KB ohne Leerzeichen") << "Haus" << "EN - Englisch" << QString(300000, QLatin1Char('x')) << false
                                               << true << 1;
    }
    void uebersetzen()
    {
        QFETCH(QString, text);
        QFETCH(QString, nach);
        QFETCH(QString, antwort);
        QFETCH(bool, stumm);
        QFETCH(bool, ok);
        QFETCH(int, anfragen);
        Dienst dienst;
        dienst.antwort = antwort;
        dienst.stumm = stumm;
        // The address and the source language are saved before the window is built, which reads
        // them when it is constructed.
        klang::SaveSetting(App, Sektion, UebersetzungsDienstKey, dienst.adresse());
        // "DE - Deutschland" has code DE, which is sent as source "de".
        klang::SaveSetting(App, Sektion, QStringLiteral("VonSprache"), QStringLiteral("DE - Deutschland"));
        frmTranslation fenster(new Recorder);
        fenster.txtQuelle->setPlainText(text);
        fenster.txtZiel->setPlainText(QStringLiteral("vorher"));
        fenster.cboNach->setCurrentText(nach);
        // Connected before the click so that an early signal is not missed.
        QSignalSpy fertig(&fenster, &frmTranslation::uebersetzungFertig);
        fenster.cmdOK->click();
        // The window is not blocked while the request runs.
        QTRY_COMPARE_WITH_TIMEOUT(fertig.size(), 1, 6000);
        QCOMPARE(fertig.first().first().toBool(), ok);
        // The client's own count: 0 in the rows that stop before sending.
        QCOMPARE(fenster.uebersetzer().anfragen(), anfragen);
        QCOMPARE(fenster.txtZiel->toPlainText(), ok ? antwort : QStringLiteral("vorher"));
        // None of these rows shows a box; the result goes out through the signal and
        // letzterFehler.
        QVERIFY(kit::testhook::calls().isEmpty());
        if (anfragen) {
            QCOMPARE(dienst.pfad, QByteArray("POST /translate HTTP/1.1"));
            QCOMPARE(dienst.empfangen.value("q").toString(), text);
            QCOMPARE(dienst.empfangen.value("source").toString(), QStringLiteral("de"));
            QCOMPARE(dienst.empfangen.value("target").toString(), QStringLiteral("en"));
        }
        if (stumm) // the time limit ran out, not a turn of the loop
            QCOMPARE(fenster.uebersetzer().letzterFehler(),
                     QStringLiteral("Der Übersetzungsdienst hat nicht rechtzeitig geantwortet."));
    }

    // The client's limits: a reply that trickles in ends at the time limit, a huge one (with
    // or without its length announced) is refused, a redirect to another host is not
    // followed, and HTTP errors and unreadable replies are said in German. Each ends with the
    // button usable and the busy pointer gone, and the next request works.
    void dienstGrenzen_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("meldung"); // part of the box's text; "" = no box
        QTest::newRow("trickling") << "langsam" << "";
        QTest::newRow("huge, length told") << "riesig" << "zu groß";
        QTest::newRow("huge, length untold") << "riesig ohne Laenge" << "zu groß";
        QTest::newRow("redirect to another host") << "umleitung" << "anderen Rechner um";
        QTest::newRow("HTTP 500") << "500" << "HTTP 500 (interner Fehler des Dienstes)";
        QTest::newRow("HTTP 404") << "404" << "HTTP 404 (Adresse nicht gefunden)";
        QTest::newRow("not JSON") << "kaputt" << "unlesbar";
        QTest::newRow("no translation in it") << "ohne Feld" << "unlesbar";
    }
    void dienstGrenzen()
    {
        QFETCH(QString, art);
        QFETCH(QString, meldung);
        Dienst dienst;
        // A second service, the redirect target; it must get no request, and afterwards it is the
        // working service for the follow-up request.
        Dienst anderer;
        anderer.antwort = QStringLiteral("entführt");
        QList<QPointer<QTcpSocket>> offen;
        // Writes the status line with any extra headers, an optional Content-Length, Connection:
        // close, an empty line and the body, then closes.
        auto senden = [](QTcpSocket* s, const QByteArray& kopf, const QByteArray& koerper, bool laengeNennen = true) {
            const QByteArray laenge = laengeNennen ? "\r\nContent-Length: " + QByteArray::number(koerper.size()) : QByteArray();
            s->write(kopf + laenge + "\r\nConnection: close\r\n\r\n" + koerper);
            s->disconnectFromHost();
        };
        dienst.eigen = [&](QTcpSocket* s) {
            // 5 MiB of x characters, used as the translation in both "riesig" rows.
            const QByteArray gross(5 * 1024 * 1024, 'x');
            if (art == QLatin1String("langsam")) {
                // Announces 100000 bytes but sends only "{", then one space per second, so the
                // reply never completes and only the time limit ends it.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{");
                offen << s;
                // The timer is the socket's child and goes away with it.
                auto* tropfen = new QTimer(s);
                connect(tropfen, &QTimer::timeout, s, [s] { s->write(" "); });
                tropfen->start(1000);
            } else if (art == QLatin1String("riesig")) {
                senden(s, "HTTP/1.1 200 OK", "{\"translatedText\":\"" + gross + "\"}");
            } else if (art == QLatin1String("riesig ohne Laenge")) {
                senden(s, "HTTP/1.1 200 OK", "{\"translatedText\":\"" + gross + "\"}", false);
            } else if (art == QLatin1String("umleitung")) {
                // Points to the second service under the name localhost, while the client was
                // given 127.0.0.1.
                senden(s, "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://localhost:"
                              + QByteArray::number(anderer.serverPort()) + "/translate", QByteArray());
            } else if (art == QLatin1String("500") || art == QLatin1String("404")) {
                // The reason phrase is "Nope" in both cases; the expected German text depends only
                // on the status code.
                senden(s, "HTTP/1.1 " + art.toLatin1() + " Nope", "{\"error\":\"no\"}");
            } else if (art == QLatin1String("kaputt")) {
                // Not JSON at all.
                senden(s, "HTTP/1.1 200 OK", "<html>");
            } else {
                // Valid JSON without translatedText.
                senden(s, "HTTP/1.1 200 OK", "{\"error\":\"no\"}");
            }
        };
        klang::SaveSetting(App, Sektion, UebersetzungsDienstKey, dienst.adresse());
        frmTranslation fenster(new Recorder);
        fenster.txtQuelle->setPlainText(QStringLiteral("Haus"));
        QSignalSpy fertig(&fenster, &frmTranslation::uebersetzungFertig);
        fenster.cmdOK->click();
        // The button is disabled as soon as the request starts.
        QVERIFY(!fenster.cmdOK->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(fertig.size(), 1, 10000);
        QCOMPARE(fertig.first().first().toBool(), false);
        QCOMPARE(fenster.txtZiel->toPlainText(), QString());
        QVERIFY(fenster.cmdOK->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(anderer.anfragen, 0);
        const auto boxen = kit::testhook::calls();
        if (meldung.isEmpty()) {
            QVERIFY(boxen.isEmpty());
            // A reply that runs out of time shows no box but leaves its text in letzterFehler.
            QVERIFY(!fenster.uebersetzer().letzterFehler().isEmpty());
        } else {
            QCOMPARE(boxen.size(), 1);
            QVERIFY2(boxen.first().prompt.contains(meldung), qPrintable(boxen.first().prompt));
        }

        // The next request, to a service that answers, works.
        klang::SaveSetting(App, Sektion, UebersetzungsDienstKey, anderer.adresse());
        // The running client gets the new address directly as well as through the settings.
        fenster.uebersetzer().setAdresse(anderer.adresse());
        fenster.cmdOK->click();
        QTRY_COMPARE_WITH_TIMEOUT(fertig.size(), 2, 5000);
        QCOMPARE(fenster.txtZiel->toPlainText(), QStringLiteral("entführt"));
    }

    // Closing the window ends a request that still waits: the busy pointer goes with it,
    // also when the window is opened and closed again.
    void schliessenBrichtAb()
    {
        Dienst dienst;
        // The service never answers, so each request is still running when the window closes.
        dienst.stumm = true;
        klang::SaveSetting(App, Sektion, UebersetzungsDienstKey, dienst.adresse());
        // Twice with a new window, to check that the busy pointer does not stay after a reopened
        // window is closed.
        for (int mal = 0; mal < 2; ++mal) {
            auto fenster = std::make_unique<frmTranslation>(new Recorder);
            fenster->show();
            fenster->txtQuelle->setPlainText(QStringLiteral("Haus"));
            QSignalSpy fertig(fenster.get(), &frmTranslation::uebersetzungFertig);
            fenster->cmdOK->click();
            // Waits until the request has reached the service, so closing interrupts a running
            // request.
            QTRY_COMPARE(dienst.anfragen, mal + 1);
            QVERIFY(QApplication::overrideCursor());
            fenster->close();
            // Closing sends uebersetzungFertig at once, removes the busy pointer and enables the
            // button again.
            QCOMPARE(fertig.size(), 1);
            QVERIFY(!QApplication::overrideCursor());
            QVERIFY(fenster->cmdOK->isEnabled());
        }
        QVERIFY(kit::testhook::calls().isEmpty());
    }

    // Without an address there is no request; the failure is reported.
    void ohneAdresse()
    {
        // No service address is saved in this test's settings.
        frmTranslation fenster(new Recorder);
        fenster.txtQuelle->setPlainText(QStringLiteral("Haus"));
        QSignalSpy fertig(&fenster, &frmTranslation::uebersetzungFertig);
        fenster.cmdOK->click();
        QTRY_COMPARE(fertig.size(), 1);
        QCOMPARE(fertig.first().first().toBool(), false);
        QCOMPARE(kit::testhook::calls().size(), 1);
    }

    void vorlesen()
    {
        auto* recorder = new Recorder;
        frmTranslation fenster(recorder);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        // No voice yet: the two questions come first; the rate "abc" counts as 0.
        kit::testhook::queueAnswer(QStringLiteral("  flite  "));
        kit::testhook::queueAnswer(QStringLiteral("abc"));
        fenster.txtZiel->setPlainText(QStringLiteral("eins zwei drei"));
        fenster.txtZiel->setFocus();
        QTRY_VERIFY(fenster.txtZiel->hasFocus());
        // Read-aloud without a selection asks the two questions, then refuses with a hint and
        // speaks nothing.
        fenster.cmdButton_Click(1);
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("SprecherStimme")), QStringLiteral("Name=flite"));
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("SprecherTempo")), QStringLiteral("0"));
        QCOMPARE(kit::testhook::calls().last().prompt, QStringLiteral("Markieren Sie zuerst den Vorlesetext!"));
        QVERIFY(recorder->texte.isEmpty());

        QTextCursor c = fenster.txtZiel->textCursor();
        // Characters 5 to 9 of "eins zwei drei" select "zwei".
        c.setPosition(5);
        c.setPosition(9, QTextCursor::KeepAnchor);
        fenster.txtZiel->setTextCursor(c);
        fenster.cmdButton_Click(1);
        QCOMPARE(recorder->texte, QStringList{QStringLiteral("zwei")});
        // Reading aloud lasts until the recorder's finish callback runs.
        QVERIFY(fenster.liestVor());
        recorder->offen.first()();
        QVERIFY(!fenster.liestVor());
    }

    // An empty answer to either question saves nothing.
    void stimmeAbgebrochen()
    {
        frmTranslation fenster(new Recorder);
        kit::testhook::queueAnswer(QStringLiteral("Anna"));
        // The voice is given but the rate question is answered empty, so even the voice is not
        // saved.
        kit::testhook::queueAnswer(QString());
        QVERIFY(!fenster.Sprecherstimme());
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("SprecherStimme")), QString());
    }

    void schliessen()
    {
        {
            frmTranslation fenster(new Recorder);
            fenster.cboVon->setCurrentText(QStringLiteral("By - Weißrussland"));
            fenster.show();
            fenster.close();
        }
        // Closing saves the source language, the window state "0" and a column width; a new window
        // shows the saved language again.
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("VonSprache")), QStringLiteral("By - Weißrussland"));
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("TranslationWindowState")), QStringLiteral("0"));
        QVERIFY(!klang::GetSetting(App, Sektion, QStringLiteral("TranslationFromWidth")).isEmpty());
        frmTranslation wieder(new Recorder);
        QCOMPARE(wieder.cboVon->currentText(), QStringLiteral("By - Weißrussland"));
    }

    // A stored language of any length comes back whole when the window closes after the other
    // language was typed: the line of the settings file is the same bytes as before.
    void langeSpracheBleibtGanz_data()
    {
        QTest::addColumn<QString>("buchstabe");
        QTest::addColumn<int>("laenge");
        // Four characters times four lengths give 16 rows, with lengths on both sides of 32767 and
        // at 65536.
        const struct { const char* name; const char* text; } buchstaben[] = {
            {"ascii", "a"}, {"umlaut", "ä"}, {"euro", "€"}, {"emoji", "🎵"}};
        for (const auto& b : buchstaben) {
            for (int laenge : {32767, 32768, 40000, 65536})
                QTest::addRow("%s-%d", b.name, laenge) << QString::fromUtf8(b.text) << laenge;
        }
    }
    void langeSpracheBleibtGanz()
    {
        QFETCH(QString, buchstabe);
        QFETCH(int, laenge);
        // The length counts the UTF-16 units a field counts; an emoji is two of them.
        const QString gespeichert = QStringLiteral("DE - ") + buchstabe.repeated((laenge - 5) / buchstabe.size());
        klang::SaveSetting(App, Sektion, QStringLiteral("VonSprache"), gespeichert);
        // Reads the raw line from "VonSprache=" up to the next newline; an unreadable file or a
        // missing key gives an empty line.
        auto zeileVon = [] {
            QFile f(klang::settingsFilePath(App));
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            const QByteArray alles = f.readAll();
            const qsizetype anfang = alles.indexOf("VonSprache=");
            return anfang < 0 ? QByteArray() : alles.mid(anfang, alles.indexOf('\n', anfang) - anfang);
        };
        const QByteArray vorher = zeileVon();
        // The stored line is longer in bytes than the value in UTF-16 units, because it also holds
        // the key.
        QVERIFY(vorher.size() > laenge);
        {
            frmTranslation fenster(new Recorder);
            fenster.show();
            QLineEdit* nach = fenster.cboNach->lineEdit();
            // Selecting everything first makes the typed text replace the current target language.
            nach->selectAll();
            QTest::keyClicks(nach, QStringLiteral("FR - Frankreich"));
            fenster.close();
        }
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("NachSprache")), QStringLiteral("FR - Frankreich"));
        QCOMPARE(klang::GetSetting(App, Sektion, QStringLiteral("VonSprache")).size(), gespeichert.size());
        // The source language line must come back byte for byte, even though only the target was
        // changed.
        QVERIFY(zeileVon() == vorher);
    }

    // The offline flite voice speaks a text and comes back to rest; a failing engine ends
    // the wait too, so the hourglass never stays.
    void flite()
    {
        // Runs only where the flite engine exists.
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("flite")))
            QSKIP("the flite speech engine is not installed");
        QtVorleser vorleser;
        QTextToSpeech* tts = vorleser.engine();
        QSignalSpy zustand(tts, &QTextToSpeech::stateChanged);
        bool fertig = false;
        // Speaks with the real engine at rate 10; the callback must come within 15 seconds whether
        // speaking succeeds or fails.
        vorleser.sprechen(QStringLiteral("Hello"), QString(), 10, [&fertig] { fertig = true; });
        QTRY_VERIFY_WITH_TIMEOUT(fertig, 15000);
        QVERIFY(tts->state() != QTextToSpeech::Speaking);
        bool gesprochen = false;
        // Looks through the recorded state changes for a Speaking state, which shows the text was
        // really spoken.
        for (const auto& z : zustand)
            gesprochen = gesprochen || z.first().value<QTextToSpeech::State>() == QTextToSpeech::Speaking;
        // Without a sound output the engine fails; the wait above still had to end.
        if (!gesprochen)
            QSKIP(qPrintable(QStringLiteral("no sound output here: ") + tts->errorString()));
    }
};

QTEST_MAIN(TranslationTest)
#include "tst_translation.moc"
