/*
 * Tests the kit message box and input box. The pure rule functions (style table, button words,
 * sizing in twips) are checked by direct calls. The real dialogs are driven by polling for the
 * window once it appears and then pressing keys or buttons from inside the event loop that MsgFenn
 * or InputFenn runs while it blocks. Every GUI test arms wennOffen before the blocking call,
 * because that call only returns once the box closes; the armed lambda records what the box shows
 * and then closes it. Besides return values, the tests check the shared global MsgAntwort, the
 * last played sound and the hook's recorded calls.
 */
#include "kit/Klang.h"
#include "kit/MsgFenn.h"
#include "kit/MsgFennRegeln.h"
#include "kit/TestHook.h"
#include "kit/frmInputFenn.h"
#include "kit/frmMsgFenn.h"
#include "platform/shell/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using kit::frmInputFenn;
using kit::frmMsgFenn;

namespace {

// Calls f with the first visible box of type T other than `ausser`, as soon as one shows.
template <typename T>
void wennOffen(QWidget* ausser, std::function<void(T*)> f)
{
    // The timer has no parent and lives on the heap, so it outlives this function. It polls every
    // 10 ms from the event loop, which keeps running inside the blocking MsgFenn or InputFenn
    // call.
    auto* suche = new QTimer;
    suche->setInterval(10);
    // f is captured by value because the lambda runs long after wennOffen has returned. `ausser`
    // lets a second poll skip a box that is already open, as verschachtelt needs.
    QObject::connect(suche, &QTimer::timeout, [suche, ausser, f] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<T*>(w);
            if (box && box != ausser && box->isVisible()) {
                // The timer is stopped before f runs. If f opens a nested event loop, a
                // still-running timer would fire again inside it and hand the same box to f a
                // second time. deleteLater defers the delete until the timer's own timeout slot
                // has finished.
                suche->stop();
                suche->deleteLater();
                f(box);
                return;
            }
        }
    });
    suche->start();
}

// Walks cmdButton in array order, not in the order a style lists its buttons. Style 50 therefore
// yields cmdButton3, cmdButton4, cmdButton5, although stilTabelle expects 4, 5, 3 for the tens
// digit 5.
QStringList sichtbareKnoepfe(frmMsgFenn* box)
{
    QStringList namen;
    for (QPushButton* k : box->cmdButton) {
        if (!k->isHidden())
            namen << k->objectName();
    }
    return namen;
}

// Maps the first shown imgMsgIcon[i] to i + 1 so it matches MsgFennStil::symbol; for example
// imgMsgIcon[2] gives 3. A box with no icon shown gives 0.
int sichtbaresSymbol(frmMsgFenn* box)
{
    for (int i = 0; i < 4; ++i) {
        if (!box->imgMsgIcon[i]->isHidden())
            return i + 1;
    }
    return 0;
}

// Joins anzahl lines "Zeile 1" … "Zeile n" with LF only and no trailing break; zeilen(0) returns
// an empty string.
QString zeilen(int anzahl)
{
    QStringList liste;
    for (int i = 1; i <= anzahl; ++i)
        liste << QStringLiteral("Zeile %1").arg(i);
    return liste.join(QLatin1Char('\n'));
}

} // namespace

class TestMsgFenn : public QObject
{
    Q_OBJECT
private:
    // As a member, the environment is built before Qt Test runs any slot and stays alive for every
    // test.
    klang::test::TestEnvironment m_env;

private Q_SLOTS:
    // Qt Test calls init before each test function. A QCOMPARE failing in testHook returns early
    // and would leave the hook enabled, and platzierung sets a fixed placement without undoing it,
    // so both are reset here.
    void init()
    {
        kit::testhook::disable();
        kit::testhook::clear();
        kit::resetMsgFennPlacement();
    }

    // The style code picks buttons, icon and sound in the documented order of tests.
    void stilTabelle_data()
    {
        // The rows expect the tens digit to pick the buttons and the units digit the icon and
        // sound. For example, 53 gives buttons 4, 5, 3 with icon 3 and Ausrufezeichen.wav. A units
        // digit of 0 shows no icon but still plays the info sound, 5 or 9 give neither, and a
        // negative style falls back to OK alone with no icon or sound.
        QTest::addColumn<int>("stil");
        QTest::addColumn<QList<int>>("knoepfe");
        QTest::addColumn<int>("symbol");
        QTest::addColumn<QString>("klang");
        QTest::newRow("3 OK exclamation") << 3 << QList<int>{0} << 3 << "Ausrufezeichen.wav";
        QTest::newRow("22 Ja/Nein question") << 22 << QList<int>{1, 2} << 2 << "Fragezeichen.wav";
        QTest::newRow("32 Ja/Nein/Exit") << 32 << QList<int>{1, 2, 3} << 2 << "Fragezeichen.wav";
        QTest::newRow("11 OK/Exit info") << 11 << QList<int>{0, 3} << 1 << "Infozeichen.wav";
        QTest::newRow("4 OK stop") << 4 << QList<int>{0} << 4 << "Stoppzeichen.wav";
        QTest::newRow("75 OK/Beenden nothing") << 75 << QList<int>{0, 6} << 0 << "";
        QTest::newRow("0 OK info sound") << 0 << QList<int>{0} << 0 << "Infozeichen.wav";
        QTest::newRow("-5 OK silent") << -5 << QList<int>{0} << 0 << "";
        QTest::newRow("44 Wiederholen/Exit") << 44 << QList<int>{5, 3} << 4 << "Stoppzeichen.wav";
        QTest::newRow("53 Ignorieren set") << 53 << QList<int>{4, 5, 3} << 3 << "Ausrufezeichen.wav";
        QTest::newRow("60 OK/Beenden info sound") << 60 << QList<int>{0, 6} << 0 << "Infozeichen.wav";
        QTest::newRow("19 OK/Exit rest 9") << 19 << QList<int>{0, 3} << 0 << "";
        QTest::newRow("10 OK/Exit") << 10 << QList<int>{0, 3} << 0 << "Infozeichen.wav";
    }
    void stilTabelle()
    {
        QFETCH(int, stil);
        QFETCH(QList<int>, knoepfe);
        QFETCH(int, symbol);
        QFETCH(QString, klang);
        const kit::MsgFennStil s = kit::msgFennStil(stil);
        QCOMPARE(s.knoepfe, knoepfe);
        QCOMPARE(s.symbol, symbol);
        QCOMPARE(s.klangDatei, klang);
    }

    // Result words differ from the captions ("Ok" not "OK", "Exit" without the blank).
    void knopfWoerter_data()
    {
        // Captions carry the & mnemonic marker, while result words do not. An index past the last
        // button (7) gives empty strings for both.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("wort");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Ok" << "&OK";
        QTest::newRow("1") << 1 << "Ja" << "&Ja";
        QTest::newRow("2") << 2 << "Nein" << "&Nein";
        QTest::newRow("3") << 3 << "Exit" << "E&xit ";
        QTest::newRow("4") << 4 << "Ignorieren" << "&Ignorieren";
        QTest::newRow("5") << 5 << "Wiederholen" << "&Wiederholen";
        QTest::newRow("6") << 6 << "Beenden" << "B&eenden";
        QTest::newRow("7 none") << 7 << "" << "";
    }
    void knopfWoerter()
    {
        QFETCH(int, index);
        QFETCH(QString, wort);
        QFETCH(QString, text);
        QCOMPARE(kit::msgFennErgebnisWort(index), wort);
        QCOMPARE(kit::msgFennKnopfText(index), text);
    }

    // Sizing by line count: clamped text height, taller window, widening above 2700 twips.
    void masse_data()
    {
        // The rows expect 260 twips per line with a floor of 900 and a ceiling of 7700, so 4 lines
        // give 1040 and 40 lines would give 10400, cut to 7700. Above 3 lines the form height is
        // text height plus 1400 (1040 → 2440); formHoehe 0 means the design height stays. Widening
        // starts with 11 lines (2860 > 2700) and adds 1500 to the text width (4965 → 6465); 10
        // lines (2600) stay narrow.
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("textHoehe");
        QTest::addColumn<int>("textBreite");
        QTest::addColumn<int>("formBreite");
        QTest::addColumn<int>("formHoehe");
        QTest::addColumn<int>("rahmenBreite");
        QTest::newRow("1 line, design size") << 1 << 900 << 4965 << 6180 << 0 << 6090;
        QTest::newRow("3 lines still 900") << 3 << 900 << 4965 << 6180 << 0 << 6090;
        QTest::newRow("4 lines taller") << 4 << 1040 << 4965 << 6180 << 2440 << 6090;
        QTest::newRow("10 lines not wide") << 10 << 2600 << 4965 << 6180 << 4000 << 6090;
        QTest::newRow("11 lines widened") << 11 << 2860 << 6465 << 7725 << 4260 << 7620;
        QTest::newRow("40 lines cut") << 40 << 7700 << 6465 << 7725 << 9100 << 7620;
    }
    void masse()
    {
        QFETCH(int, zeilen);
        QFETCH(int, textHoehe);
        QFETCH(int, textBreite);
        QFETCH(int, formBreite);
        QFETCH(int, formHoehe);
        QFETCH(int, rahmenBreite);
        const kit::MsgFennMasse m = kit::msgFennMasse(zeilen);
        QCOMPARE(m.textHoehe, textHoehe);
        QCOMPARE(m.textBreite, textBreite);
        QCOMPARE(m.formBreite, formBreite);
        QCOMPARE(m.formHoehe, formHoehe);
        QCOMPARE(m.rahmenBreite, rahmenBreite);
    }

    // The real box shows the style's buttons and icon, returns the pressed button's word
    // and plays the icon's sound from the program folder.
    void knopfDruecken_data()
    {
        // Rows 61 and 50 check the tens digit 6 and 5 through the real widgets. Their visible
        // names come in cmdButton array order, because sichtbareKnoepfe walks the array.
        QTest::addColumn<int>("stil");
        QTest::addColumn<int>("knopf");
        QTest::addColumn<QString>("wort");
        QTest::addColumn<QStringList>("sichtbar");
        QTest::addColumn<int>("symbol");
        QTest::addColumn<QString>("klang");
        QTest::newRow("3 OK") << 3 << 0 << "Ok" << QStringList{"cmdButton0"} << 3
                              << "Ausrufezeichen.wav";
        QTest::newRow("22 Nein") << 22 << 2 << "Nein" << QStringList{"cmdButton1", "cmdButton2"}
                                 << 2 << "Fragezeichen.wav";
        QTest::newRow("32 Exit") << 32 << 3 << "Exit"
                                 << QStringList{"cmdButton1", "cmdButton2", "cmdButton3"} << 2
                                 << "Fragezeichen.wav";
        QTest::newRow("61 Beenden") << 61 << 6 << "Beenden"
                                    << QStringList{"cmdButton0", "cmdButton6"} << 1
                                    << "Infozeichen.wav";
        QTest::newRow("50 Ignorieren") << 50 << 4 << "Ignorieren"
                                       << QStringList{"cmdButton3", "cmdButton4", "cmdButton5"}
                                       << 0 << "Infozeichen.wav";
    }
    void knopfDruecken()
    {
        QFETCH(int, stil);
        QFETCH(int, knopf);
        QFETCH(QString, wort);
        QFETCH(QStringList, sichtbar);
        QFETCH(int, symbol);
        QFETCH(QString, klang);
        QStringList gesehen;
        int gesehenesSymbol = -1;
        // Capturing locals by reference is sound here because MsgFenn does not return until the
        // lambda has closed the box.
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            gesehen = sichtbareKnoepfe(box);
            gesehenesSymbol = sichtbaresSymbol(box);
            // Clicking from inside the poll timer's slot closes the box, and only then does the
            // blocking MsgFenn below return.
            box->cmdButton[knopf]->click();
        });
        // Arguments are parent, prompt, style, default button, title and time-out. A time-out of 1
        // gives a modal box without a countdown, as modalOderZaehler checks.
        const QString ergebnis = kit::MsgFenn(nullptr, QStringLiteral("Frage?"), stil, 0,
                                              QStringLiteral("Titel"), 1);
        QCOMPARE(ergebnis, wort);
        QCOMPARE(kit::MsgAntwort, wort);
        QCOMPARE(gesehen, sichtbar);
        QCOMPARE(gesehenesSymbol, symbol);
        // letzterKlang only records the path that would have been played, so the check holds even
        // where the file is absent, as ohneKlangdateien relies on.
        QCOMPARE(kit::letzterKlang(), klang::programmDatei(klang));
    }

    // Esc and the close box leave without a word.
    void ohneKnopfVerlassen_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }
    void ohneKnopfVerlassen()
    {
        QFETCH(bool, escape);
        wennOffen<frmMsgFenn>(nullptr, [escape](frmMsgFenn* box) {
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        // MsgAntwort is preset to a non-empty value so the check below proves that leaving without
        // a button actively clears it.
        kit::MsgAntwort = QStringLiteral("alt");
        QCOMPARE(kit::MsgFenn(nullptr, QStringLiteral("x"), 22, 1, QStringLiteral("T"), 1),
                 QString());
        QCOMPARE(kit::MsgAntwort, QString());
    }

    // Enter presses the default button only; a hidden or absent default is no default.
    void standardKnopf_data()
    {
        // Button 7 lies past the last button, 6 exists but is hidden for style 22, and -1 is
        // negative. All three must leave the box with no default, so Enter answers nothing.
        QTest::addColumn<int>("stil");
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("nachEnter"); // "" = Enter pressed nothing
        QTest::newRow("22 default 2 -> Nein") << 22 << 2 << "Nein";
        QTest::newRow("22 default 1 -> Ja") << 22 << 1 << "Ja";
        QTest::newRow("4 default 0 -> Ok") << 4 << 0 << "Ok";
        QTest::newRow("22 default 7 none") << 22 << 7 << "";
        QTest::newRow("22 default 6 hidden") << 22 << 6 << "";
        QTest::newRow("22 default -1 none") << 22 << -1 << "";
    }
    void standardKnopf()
    {
        QFETCH(int, stil);
        QFETCH(int, standard);
        QFETCH(QString, nachEnter);
        bool nochOffen = false;
        int defaults = 0;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            for (QPushButton* k : box->cmdButton)
                defaults += k->isDefault() ? 1 : 0;
            // The key goes to the focused widget as a user's key would; the box itself receives it
            // only if nothing holds the focus.
            QWidget* fokus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(fokus, Qt::Key_Return);
            // processEvents lets the click triggered by Enter take effect, so isVisible reports
            // whether the box really closed.
            QCoreApplication::processEvents();
            nochOffen = box->isVisible();
            // Closing here ends the blocking call with an empty result, which tells the "Enter
            // pressed nothing" rows apart from an answer.
            if (nochOffen)
                box->close();
        });
        const QString ergebnis =
            kit::MsgFenn(nullptr, QStringLiteral("x"), stil, standard, QStringLiteral("T"), 1);
        QCOMPARE(ergebnis, nachEnter);
        // The box must still be open after Enter exactly in the rows that expect no answer.
        QCOMPARE(nochOffen, nachEnter.isEmpty());
        // Without a default, Qt may mark a focused auto-default button as default for a moment
        // while the box comes up on a busy machine; what counts there is that Enter pressed nothing.
        if (!nachEnter.isEmpty())
            QCOMPARE(defaults, 1);
    }

    // Enter presses the button that has the focus, not the default one: Tab from "Ja" to
    // "Nein", Enter answers "Nein". Without a default and with the focus on the text, Enter
    // still presses nothing.
    void enterDruecktFokus_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("nachEnter"); // "" = Enter pressed nothing
        // With default 1 the focus starts on Ja, and one Tab moves it to Nein. Style 11 starts on
        // OK (button 0), and one Tab reaches Exit (button 3). Default 7 leaves the focus on the
        // text, where Enter does nothing.
        QTest::newRow("22 Ja, Tab -> Nein") << 22 << 1 << 1 << "Nein";
        QTest::newRow("32 Ja, 2 Tabs -> Exit") << 32 << 1 << 2 << "Exit";
        QTest::newRow("11 OK, Tab -> Exit") << 11 << 0 << 1 << "Exit";
        QTest::newRow("22 Nein, kein Tab") << 22 << 2 << 0 << "Nein";
        QTest::newRow("22 ohne Standard") << 22 << 7 << 0 << "";
    }
    void enterDruecktFokus()
    {
        QFETCH(int, stil);
        QFETCH(int, standard);
        QFETCH(int, tabs);
        QFETCH(QString, nachEnter);
        bool nochOffen = false;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            // The window is activated first so that key focus and Tab traversal work inside it.
            box->activateWindow();
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            QCoreApplication::processEvents();
            nochOffen = box->isVisible();
            if (nochOffen)
                box->close();
        });
        QCOMPARE(kit::MsgFenn(nullptr, QStringLiteral("x"), stil, standard, QStringLiteral("T"), 1),
                 nachEnter);
        QCOMPARE(nochOffen, nachEnter.isEmpty());
    }

    // The input box likewise: Enter in the text is OK, Enter on Exit is Exit.
    void inputFennEnterDruecktFokus_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("erwartet");
        // The rows assume the tab order text → OK → Exit: 0 Tabs press Enter in the text, 1 Tab on
        // OK, 2 Tabs on Exit.
        QTest::newRow("im Text") << 0 << "Wort";
        QTest::newRow("auf OK") << 1 << "Wort";
        QTest::newRow("auf Exit") << 2 << "";
    }
    void inputFennEnterDruecktFokus()
    {
        QFETCH(int, tabs);
        QFETCH(QString, erwartet);
        wennOffen<frmInputFenn>(nullptr, [&](frmInputFenn* box) {
            box->activateWindow();
            // Focus is set explicitly so the Tab count always starts from the text field.
            box->txtInputText->setFocus();
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            if (box->isVisible())
                box->close();
        });
        QCOMPARE(kit::InputFenn(nullptr, QStringLiteral("?"), QStringLiteral("T"), QStringLiteral("Wort")),
                 erwartet);
    }

    // The text shows a scroll bar only when it is longer than the box can show.
    void rollbalkenNurBeiLangemText_data()
    {
        // 11 lines (2860 twips) still fit below the 7700 ceiling; only 40 lines are cut and need
        // the scroll bar.
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<bool>("rollbalken");
        QTest::newRow("1 Zeile") << 1 << false;
        QTest::newRow("2 Zeilen") << 2 << false;
        QTest::newRow("11 Zeilen") << 11 << false;
        QTest::newRow("40 Zeilen") << 40 << true;
    }
    void rollbalkenNurBeiLangemText()
    {
        QFETCH(int, zeilen);
        QFETCH(bool, rollbalken);
        // The flag starts as the opposite of the expected value, so a box that never appears fails
        // the compare instead of passing by default.
        bool gesehen = !rollbalken;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            // One round of events lets the layout decide on the scroll bar before it is read.
            QCoreApplication::processEvents();
            gesehen = box->txtMsgText->verticalScrollBar()->isVisible();
            box->cmdButton[0]->click();
        });
        QStringList text;
        for (int i = 1; i <= zeilen; ++i)
            text << QStringLiteral("Zeile %1").arg(i);
        // Style 0 shows OK only, so cmdButton[0] above is the button the lambda can click.
        kit::MsgFenn(nullptr, text.join(QLatin1Char('\n')), 0, 0, QStringLiteral("T"), 1);
        QCOMPARE(gesehen, rollbalken);
    }

    // A time-out below 2 gives a modal box without a count in its caption; from 2 on the
    // box is modeless and counts.
    void modalOderZaehler_data()
    {
        // Time-outs 0 and 1 both give a modal box with the plain title; from 2 on, the count is
        // appended in parentheses.
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("titel");
        QTest::newRow("1 modal") << 1 << true << "Titel";
        QTest::newRow("0 modal") << 0 << true << "Titel";
        QTest::newRow("5 counting") << 5 << false << "Titel (5)";
    }
    void modalOderZaehler()
    {
        QFETCH(int, timeOut);
        QFETCH(bool, modal);
        QFETCH(QString, titel);
        bool istModal = false;
        QString gesehen;
        // The sentinel shows whether the lambda ran at all. "vorher" set below must be cleared by
        // the time the box shows.
        QString antwortWaehrendOffen = QStringLiteral("nicht gesehen");
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            istModal = box->isModal();
            gesehen = box->windowTitle();
            antwortWaehrendOffen = kit::MsgAntwort;
            box->cmdButton[0]->click();
        });
        kit::MsgAntwort = QStringLiteral("vorher");
        QCOMPARE(kit::MsgFenn(nullptr, QStringLiteral("x"), 0, 0, QStringLiteral("Titel"), timeOut),
                 QStringLiteral("Ok"));
        QCOMPARE(istModal, modal);
        QCOMPARE(gesehen, titel);
        QCOMPARE(antwortWaehrendOffen, QString()); // cleared while the box is open
    }

    // A 3-second countdown shows (3), (2), (1), closes by itself and returns ""; activating
    // the box again while it counts never appends a second count.
    void countdown()
    {
        QStringList titel;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            titel << box->windowTitle();
            // The first title is taken before connecting, so every later change is appended after
            // it and a doubled count would show as an extra entry.
            connect(box, &QWidget::windowTitleChanged, box,
                    [&titel](const QString& t) { titel << t; });
            // Re-activation in the middle of the count.
            QTimer::singleShot(1500, box, [box] {
                // The events are sent synchronously to mimic the box losing and regaining
                // activation mid-count without a real window manager.
                QEvent weg(QEvent::WindowDeactivate);
                QApplication::sendEvent(box, &weg);
                box->activateWindow();
                QEvent zurueck(QEvent::WindowActivate);
                QApplication::sendEvent(box, &zurueck);
                QEvent wechsel(QEvent::ActivationChange);
                QApplication::sendEvent(box, &wechsel);
            });
        });
        QElapsedTimer uhr;
        uhr.start();
        const QString ergebnis =
            kit::MsgFenn(nullptr, QStringLiteral("Warte"), 1, 0, QStringLiteral("T"), 3);
        const qint64 dauer = uhr.elapsed();
        QCOMPARE(ergebnis, QString());
        // The expected list includes "T (0)" as the last change before the box closes itself, with
        // no repeat caused by the reactivation.
        QCOMPARE(titel, (QStringList{"T (3)", "T (2)", "T (1)", "T (0)"}));
        QVERIFY2(dauer >= 2500, qPrintable(QString::number(dauer))); // real seconds, not turns
    }

    // The box grows with its text: 1 line keeps the design size, 11 lines widen it, 40 lines
    // are cut to 7700 twips with a scroll bar; CRLF counts as one line break.
    void groesse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("zeilenzahl");
        QTest::addColumn<QSize>("textGroesse");
        QTest::addColumn<QSize>("boxGroesse");
        QTest::addColumn<bool>("rollen");
        // "a\r\nb" counts as 2 lines, the same as LF. Up to 3 lines keep the design size: 331 × 60
        // is 4965 × 900 twips divided by 15.
        QTest::newRow("1 line") << "Eine Zeile" << 1 << QSize(331, 60) << QSize(406, 127) << false;
        QTest::newRow("CRLF 2 lines") << "a\r\nb" << 2 << QSize(331, 60) << QSize(406, 127) << false;
        // The sizes follow the masse rows at the same 15-to-1 ratio: 6465/15 = 431, 2860/15 ≈ 190
        // and 7700/15 ≈ 513.
        QTest::newRow("11 lines") << zeilen(11) << 11 << QSize(431, 190) << QSize(509, 257) << false;
        QTest::newRow("40 lines") << zeilen(40) << 40 << QSize(431, 513) << QSize(509, 580) << true;
    }
    void groesse()
    {
        QFETCH(QString, text);
        QFETCH(int, zeilenzahl);
        QFETCH(QSize, textGroesse);
        QFETCH(QSize, boxGroesse);
        QFETCH(bool, rollen);
        int gezaehlt = 0;
        QSize gesehenText, gesehenBox;
        bool rollbalken = false;
        QString gezeigt;
        int rahmenUnten = -1;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            gezaehlt = box->zeilen();
            gesehenText = box->txtMsgText->size();
            gesehenBox = box->size();
            gezeigt = box->txtMsgText->toPlainText();
            // QRect::bottom() is top + height − 1, hence the + 1. The result is 0 when the button
            // frame ends exactly at the box's lower edge.
            rahmenUnten = box->fraMsgButton->geometry().bottom() + 1 - box->height();
            // The scroll range may only appear once the layout settles, so this waits up to 2 s.
            // When no scrolling is expected, the condition holds at once.
            QTRY_VERIFY_WITH_TIMEOUT(box->txtMsgText->verticalScrollBar()->maximum() > 0 || !rollen,
                                     2000);
            // A positive maximum shows that the content overflows, independent of whether the bar
            // is already painted.
            rollbalken = box->txtMsgText->verticalScrollBar()->maximum() > 0;
            box->cmdButton[0]->click();
        });
        kit::MsgFenn(nullptr, text, 0, 0, QStringLiteral("T"), 1);
        QCOMPARE(gezaehlt, zeilenzahl);
        QCOMPARE(gesehenText, textGroesse);
        QCOMPARE(gesehenBox, boxGroesse);
        QCOMPARE(rollbalken, rollen);
        QCOMPARE(rahmenUnten, 0); // the buttons stay at the bottom
        QVERIFY(!gezeigt.contains(QLatin1Char('\r')));
    }

    // A box opened by a timer while a countdown box waits gets its own window: the first
    // box's answer survives.
    void verschachtelt()
    {
        QString innen = QStringLiteral("nicht gerufen");
        // QPointer becomes null if the outer box is deleted, instead of dangling.
        QPointer<frmMsgFenn> erste;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* a) {
            erste = a;
            // A zero-delay single shot defers opening the inner box until the outer poll slot has
            // returned, so that slot is not the one left blocking.
            QTimer::singleShot(0, [&] {
                // Passing the outer box as `ausser` makes the second poll skip it and wait for the
                // new inner box.
                wennOffen<frmMsgFenn>(erste, [&](frmMsgFenn* b) {
                    erste->cmdButton[1]->click(); // the user answers the first box: "Ja"
                    b->cmdButton[0]->click();
                });
                // This nested MsgFenn blocks inside the outer box's wait. Its "Ok" must not
                // replace the outer box's answer.
                innen = kit::MsgFenn(nullptr, QStringLiteral("innen"), 3, 0, QStringLiteral("B"), 1);
            });
        });
        // A time-out of 10 makes the outer box modeless and counting, which is what lets the timer
        // open a second box while it waits.
        const QString aussen =
            kit::MsgFenn(nullptr, QStringLiteral("aussen"), 22, 1, QStringLiteral("A"), 10);
        QCOMPARE(innen, QStringLiteral("Ok"));
        QCOMPARE(aussen, QStringLiteral("Ja"));
        // The outer call returns last, so MsgAntwort ends with its word "Ja".
        QCOMPARE(kit::MsgAntwort, QStringLiteral("Ja"));
    }

    // Without the sound files the box works all the same.
    void ohneKlangdateien()
    {
        // This precondition checks that the sound for style 4 (Stoppzeichen.wav) is absent from
        // the program folder.
        QVERIFY(!QFile::exists(klang::programmPfad() + QStringLiteral("Stoppzeichen.wav")));
        wennOffen<frmMsgFenn>(nullptr, [](frmMsgFenn* box) { box->cmdButton[0]->click(); });
        QCOMPARE(kit::MsgFenn(nullptr, QStringLiteral("x"), 4, 0, QStringLiteral("T"), 1),
                 QStringLiteral("Ok"));
    }

    // The standard error report: number and text, stop icon, OK, light red, Form_Procedure.
    void fehlermeldung()
    {
        QString titel, text;
        QColor hintergrund;
        int symbol = 0;
        QStringList knoepfe;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            titel = box->windowTitle();
            text = box->txtMsgText->toPlainText();
            hintergrund = box->palette().color(QPalette::Window);
            symbol = sichtbaresSymbol(box);
            knoepfe = sichtbareKnoepfe(box);
            box->cmdButton[0]->click();
        });
        // The error number is put before the text, separated by a blank, as the expected "53 Datei
        // nicht gefunden" shows.
        kit::Fehlermeldung(nullptr, QStringLiteral("Ausgabebox_BezLaden"),
                           QStringLiteral("Datei nicht gefunden"), 53);
        QCOMPARE(titel, QStringLiteral("Ausgabebox_BezLaden"));
        QCOMPARE(text, QStringLiteral("53 Datei nicht gefunden"));
        QCOMPARE(hintergrund, QColor(0xFF, 0xC0, 0xC0));
        QCOMPARE(symbol, 4);
        QCOMPARE(knoepfe, QStringList{"cmdButton0"});
    }

    // The box is centred over its parent, or stands at the program's fixed point.
    void platzierung()
    {
        // The parent is shown so that frameGeometry includes the real window frame used for
        // centring.
        QWidget eltern;
        eltern.setGeometry(100, 100, 800, 600);
        eltern.show();
        QPoint lage;
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            lage = box->pos();
            box->cmdButton[0]->click();
        });
        kit::MsgFenn(&eltern, QStringLiteral("x"), 0, 0, QStringLiteral("T"), 1);
        const QRect p = eltern.frameGeometry();
        // 406 × 127 is the one-line box size from groesse. For example, a frame of 800 × 600 at
        // (100, 100) would put the box at (297, 336), because (600 − 127)/2 truncates to 236.
        QCOMPARE(lage, QPoint(p.x() + (p.width() - 406) / 2, p.y() + (p.height() - 127) / 2));

        // With a fixed placement the parent is ignored. The expected 33 is 500/15 truncated, the
        // same twips-to-pixel ratio that the groesse sizes show.
        kit::setMsgFennPlacement(500, 500);
        wennOffen<frmMsgFenn>(nullptr, [&](frmMsgFenn* box) {
            lage = box->pos();
            box->cmdButton[0]->click();
        });
        kit::MsgFenn(&eltern, QStringLiteral("x"), 0, 0, QStringLiteral("T"), 1);
        QCOMPARE(lage, QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(33, 33));
    }

    // The test hook answers without a window and records what was asked.
    void testHook()
    {
        // With the hook enabled, MsgFenn and InputFenn take their answers from the queue and open
        // no window.
        kit::testhook::enable();
        kit::testhook::queueAnswer(QStringLiteral("Ja"));
        // The prompt is recorded with CRLF turned into LF, as calls[0].prompt shows.
        QCOMPARE(kit::MsgFenn(nullptr, QStringLiteral("a\r\nb"), 22, 2, QStringLiteral("T"), 1),
                 QStringLiteral("Ja"));
        QCOMPARE(kit::MsgAntwort, QStringLiteral("Ja"));
        // An empty queue gives an empty result, and the back colour is recorded as a qint64.
        QCOMPARE(kit::MsgFenn(nullptr, QStringLiteral("x"), 4, 0, QStringLiteral("U"), 1,
                              kit::ErrorBackColor),
                 QString()); // empty queue
        // InputFenn trims a queued answer just as it trims typed input.
        kit::testhook::queueAnswer(QStringLiteral("  Name  "));
        QCOMPARE(kit::InputFenn(nullptr, QStringLiteral("Name?"), QStringLiteral("V"),
                                QStringLiteral("vor")),
                 QStringLiteral("Name"));
        const QList<kit::testhook::Call> calls = kit::testhook::calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].prompt, QStringLiteral("a\nb"));
        QCOMPARE(calls[0].style, 22);
        QCOMPARE(calls[0].defaultButton, 2);
        QCOMPARE(calls[1].backColor, qint64(kit::ErrorBackColor));
        QCOMPARE(calls[2].kind, QStringLiteral("InputFenn"));
        QCOMPARE(calls[2].defaultText, QStringLiteral("vor"));
        // Every visible top-level widget must be a non-dialog, proving the hook opened no box.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible() || !qobject_cast<QDialog*>(w));
        // init would also disable the hook, but doing it here keeps the rest of this function's
        // run clean.
        kit::testhook::disable();
    }

    // The input box: trimmed answer on OK or Enter, "" on Exit, Esc or the close box.
    void inputFenn_data()
    {
        QTest::addColumn<QString>("vorgabe");
        // A null eingabe leaves the default untouched, while "   " replaces it with blanks only,
        // which trim to "".
        QTest::addColumn<QString>("eingabe"); // null: leave the default
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("default OK") << "abc" << QString() << "ok" << "abc";
        QTest::newRow("blanks trimmed") << "" << "  x  " << "ok" << "x";
        QTest::newRow("only blanks") << "" << "   " << "ok" << "";
        QTest::newRow("Enter is OK") << "" << "Wort" << "enter" << "Wort";
        QTest::newRow("Exit after typing") << "abc" << "neu" << "exit" << "";
        QTest::newRow("Esc after typing") << "abc" << "neu" << "esc" << "";
        QTest::newRow("close box") << "abc" << "neu" << "close" << "";
    }
    void inputFenn()
    {
        QFETCH(QString, vorgabe);
        QFETCH(QString, eingabe);
        QFETCH(QString, aktion);
        QFETCH(QString, erwartet);
        QString titel, prompt, startText;
        wennOffen<frmInputFenn>(nullptr, [&](frmInputFenn* box) {
            titel = box->windowTitle();
            prompt = box->lblText->text();
            startText = box->txtInputText->text();
            // The field is cleared before typing because keyClicks appends to the default text
            // already shown.
            if (!eingabe.isNull()) {
                box->txtInputText->clear();
                QTest::keyClicks(box->txtInputText, eingabe);
            }
            if (aktion == QLatin1String("ok"))
                box->cmdOK->click();
            else if (aktion == QLatin1String("enter"))
                QTest::keyClick(box->txtInputText, Qt::Key_Return);
            else if (aktion == QLatin1String("exit"))
                box->cmdExit->click();
            else if (aktion == QLatin1String("esc"))
                QTest::keyClick(box->txtInputText, Qt::Key_Escape);
            else
                box->close();
        });
        const QString ergebnis = kit::InputFenn(nullptr, QStringLiteral("Ihr Name?"),
                                                QStringLiteral("Eingabe"), vorgabe);
        QCOMPARE(ergebnis, erwartet);
        QCOMPARE(titel, QStringLiteral("Eingabe"));
        QCOMPARE(prompt, QStringLiteral("Ihr Name?"));
        QCOMPARE(startText, vorgabe); // every call starts with its own default
        // Every input box plays the question sound, whatever answer follows.
        QCOMPARE(kit::letzterKlang(), klang::programmDatei(QStringLiteral("Fragezeichen.wav")));
    }
};

QTEST_MAIN(TestMsgFenn)
#include "tst_msgfenn.moc"
