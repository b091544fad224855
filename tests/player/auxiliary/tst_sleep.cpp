// The sleep timer: switching on and off through the menu, the time dialog and the periodic test.

#include "kit/Helpers.h"
#include "kit/TestHook.h"
#include "player/auxiliary/Sleep.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace klang::player;

namespace {

// Time source for the tests: jetzt() returns the field zeit, so a test moves the clock by
// assigning zeit.
struct FesteUhr : SleepUhr
{
    // 23:59:03 lies inside the minute 23:59 that most tests arm, so a timer tick acts without the
    // clock being set first.
    QTime zeit{23, 59, 3};
    QTime jetzt() const override { return zeit; }
};

// Answers at once, or keeps the answer for the test to give (logind answers late).
struct Recorder : Energieverwaltung
{
    // The answer given to abschaltenErlaubt, unless spaet holds it back.
    bool erlaubt = true;
    // When set, the permission callback is stored in offeneFrage and the SleepTimer stays in its
    // asking state until the test calls it.
    bool spaet = false;
    // Counts power-off requests; checked to see that a request is made once per armed minute.
    int abgeschaltet = 0;
    std::function<void(bool)> offeneFrage;
    // Only the callback of the latest abschalten call is kept; the test ends the pending power-off
    // by calling it with an empty string or an error text.
    std::function<void(const QString&)> offenesAbschalten;
    // Answers at once with erlaubt, or parks the callback when spaet, which shows the busy pointer
    // and waiting menu command tested in abschaltenAbgelehnt.
    void abschaltenErlaubt(QObject*, std::function<void(bool)> antwort) override
    {
        if (spaet)
            offeneFrage = antwort;
        else
            antwort(erlaubt);
    }
    // Never answers by itself, so the power-off stays pending until offenesAbschalten is called.
    void abschalten(QObject*, std::function<void(const QString&)> antwort) override
    {
        ++abgeschaltet;
        offenesAbschalten = antwort;
    }
};

// True only while an override cursor is set and its shape is the wait cursor.
bool sanduhr()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Types into whatever has the focus, one key at a time, letting the focus move between keys.
void tippen(const QList<int>& tasten)
{
    for (int t : tasten) {
        // The focus is looked up again for each key, so after the dialog moves on from a full
        // field the following keys land in the next field.
        QWidget* ziel = QApplication::focusWidget();
        // A failed QVERIFY returns from tippen only; the calling test goes on and fails at its own
        // checks.
        QVERIFY(ziel);
        // Digits go in as characters, everything else (Backspace, Shift, Control) as a Qt::Key.
        if (t >= '0' && t <= '9')
            QTest::keyClick(ziel, char(t));
        else
            QTest::keyClick(ziel, Qt::Key(t));
        // Events are processed twice so that a focus change queued in reaction to the key has
        // taken effect before the next key's target is looked up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

// Builds a SleepTimer around a plain window, a menu action, a timer, the fixed clock and the
// recorder, and catches the panel text through the callback.
struct Aufbau
{
    QWidget fenster;
    QAction mnuSleep{nullptr};
    QTimer timer;
    QString panel = QStringLiteral("Sleep Off");
    FesteUhr uhr;
    Recorder energie;
    // Declared after every member it refers to, so fenster, mnuSleep, timer, panel, uhr and
    // energie already exist when it is constructed.
    SleepTimer sleep{&fenster, &mnuSleep, timer, [this](const QString& t) { panel = t; }};
    // Left empty it stands for a cancelled time dialog; otherwise it is the time the dialog
    // returns.
    std::optional<QString> dialogAntwort;
    // Counts calls of the quit routine.
    int beendet = 0;

    Aufbau()
    {
        sleep.setUhr(&uhr);
        sleep.setEnergie(&energie);
        // No real dialog opens; the parent and clock passed in are ignored and dialogAntwort is
        // returned.
        sleep.zeitDialog = [this](QWidget*, const SleepUhr&) { return dialogAntwort; };
        // Replaced by a counter so reaching the armed minute does not end the test process.
        sleep.beenden = [this] { ++beendet; };
    }
};

} // namespace

class SleepTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts with the hook on and no recorded boxes, so calls() holds only that
        // test's boxes.
        kit::testhook::enable();
        kit::testhook::clear();
    }
    void cleanup() { kit::testhook::disable(); }

    void einschalten_data()
    {
        // The answer queued for the first box: "Ja" arms with power-off, "Nein" arms with quit,
        // "Exit" and "" leave the timer off.
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<bool>("erlaubt");
        QTest::addColumn<QString>("dialog"); // "" = cancelled
        QTest::addColumn<bool>("an");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("herunterfahren");
        QTest::addColumn<QString>("hinweis");
        // In "mitternacht", 00:00 is armed like any other time; in "ja ohne rechte", a refused
        // permission leaves the timer off and adds a second box with the hint.
        QTest::newRow("nein") << "Nein" << true << "23:59" << true << "Sleep 23:59" << false << "";
        QTest::newRow("ja") << "Ja" << true << "23:59" << true << "Sleep 23:59" << true << "";
        QTest::newRow("mitternacht") << "Nein" << true << "00:00" << true << "Sleep 00:00" << false << "";
        QTest::newRow("ja ohne rechte") << "Ja" << false << "23:59" << false << "Sleep Off" << false
                                        << "Für das Herunterfahren des PC's werden Admin-Rechte benötigt!";
        QTest::newRow("exit") << "Exit" << true << "23:59" << false << "Sleep Off" << false << "";
        QTest::newRow("rahmen geschlossen") << "" << true << "23:59" << false << "Sleep Off" << false << "";
        QTest::newRow("dialog abgebrochen") << "Nein" << true << "" << false << "Sleep Off" << false << "";
    }
    void einschalten()
    {
        QFETCH(QString, antwort);
        QFETCH(bool, erlaubt);
        QFETCH(QString, dialog);
        QFETCH(bool, an);
        QFETCH(QString, panel);
        QFETCH(bool, herunterfahren);
        QFETCH(QString, hinweis);
        Aufbau a;
        a.energie.erlaubt = erlaubt;
        // An empty dialog column leaves dialogAntwort unset, which is the cancelled dialog.
        if (!dialog.isEmpty())
            a.dialogAntwort = dialog;
        // The answer has to be queued before the click, since the box is asked inside
        // mnuSleep_Click.
        kit::testhook::queueAnswer(antwort);
        a.sleep.mnuSleep_Click();
        QCOMPARE(a.mnuSleep.isChecked(), an);
        QCOMPARE(a.timer.isActive(), an);
        QCOMPARE(a.panel, panel);
        QCOMPARE(a.sleep.SleepHerunterfahren(), herunterfahren);
        const auto calls = kit::testhook::calls();
        QCOMPARE(calls.first().title, QStringLiteral("Sleep-Modus"));
        QCOMPARE(calls.first().style, 32);
        // The hint is the prompt of a second box; with only one box the expected hint must be
        // empty.
        QCOMPARE(calls.size() > 1 ? calls.last().prompt : QString(), hinweis);
        if (an) {
            // A second click switches off.
            a.sleep.mnuSleep_Click();
            QVERIFY(!a.mnuSleep.isChecked());
            QVERIFY(!a.timer.isActive());
            QCOMPARE(a.panel, QStringLiteral("Sleep Off"));
        }
    }

    // The action happens in the armed minute only: quitting once, or asking to power off.
    void ablauf()
    {
        Aufbau a;
        a.dialogAntwort = QStringLiteral("23:59");
        kit::testhook::queueAnswer(QStringLiteral("Ja"));
        a.sleep.mnuSleep_Click();
        // 23:58:59 is one second before the armed minute, so this tick must do nothing.
        a.uhr.zeit = QTime(23, 58, 59);
        a.sleep.TimerSleep_Timer();
        QCOMPARE(a.energie.abgeschaltet, 0);
        // Back inside 23:59, with "Ja" the tick requests a power-off and does not quit.
        a.uhr.zeit = QTime(23, 59, 3);
        a.sleep.TimerSleep_Timer();
        QCOMPARE(a.energie.abgeschaltet, 1);
        QCOMPARE(a.beendet, 0);
        // Ends the pending power-off with an empty string, as the success path in
        // abschaltenAbgelehnt does.
        a.energie.offenesAbschalten(QString());

        // With "Nein" and the clock still at 23:59:03, the first tick quits once and requests no
        // power-off.
        Aufbau b;
        b.dialogAntwort = QStringLiteral("23:59");
        kit::testhook::queueAnswer(QStringLiteral("Nein"));
        b.sleep.mnuSleep_Click();
        b.sleep.TimerSleep_Timer();
        QCOMPARE(b.beendet, 1);
        QCOMPARE(b.energie.abgeschaltet, 0);
    }

    // A power-off that logind refuses is asked once in the armed minute, said in German, and
    // leaves the timer off with "Sleep Off"; while logind is asked the busy pointer shows and
    // the menu command waits. Arming again afterwards works (the third use).
    void abschaltenAbgelehnt()
    {
        Aufbau a;
        // The permission question now stays open until offeneFrage is called.
        a.energie.spaet = true;
        a.dialogAntwort = QStringLiteral("23:59");
        kit::testhook::queueAnswer(QStringLiteral("Ja"));
        a.sleep.mnuSleep_Click();
        QVERIFY(sanduhr());
        QVERIFY(a.sleep.fragt());
        // A click while asking must leave the check mark set and show no box, so the automatic
        // toggle is undone by hand first.
        a.mnuSleep.setChecked(false); // the action toggles itself on a click
        a.sleep.mnuSleep_Click();
        QVERIFY(a.mnuSleep.isChecked());
        QCOMPARE(kit::testhook::calls().size(), 1);
        // Granting permission arms the timer and removes the busy pointer.
        a.energie.offeneFrage(true);
        QVERIFY(!sanduhr());
        QCOMPARE(a.panel, QStringLiteral("Sleep 23:59"));

        // Three ticks in the armed minute still give a single power-off request.
        for (int tick = 0; tick < 3; ++tick)
            a.sleep.TimerSleep_Timer();
        QCOMPARE(a.energie.abgeschaltet, 1);
        QVERIFY(sanduhr());
        // While the power-off is pending the menu command is ignored: no new box.
        a.sleep.mnuSleep_Click();
        QCOMPARE(kit::testhook::calls().size(), 1);
        // The refusal text comes from LogindEnergie::fehlerText, as logind would report it.
        a.energie.offenesAbschalten(LogindEnergie::fehlerText(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")));
        QVERIFY(!sanduhr());
        QVERIFY(!a.timer.isActive());
        QVERIFY(!a.mnuSleep.isChecked());
        QCOMPARE(a.panel, QStringLiteral("Sleep Off"));
        QCOMPARE(kit::testhook::calls().size(), 2);
        QVERIFY(kit::testhook::calls().last().prompt.contains(QStringLiteral("abgelehnt")));
        // After the refusal a further tick makes no new request.
        a.sleep.TimerSleep_Timer();
        QCOMPARE(a.energie.abgeschaltet, 1);

        // With immediate answers again, arming and one more tick give the second request.
        a.energie.spaet = false;
        kit::testhook::queueAnswer(QStringLiteral("Ja"));
        a.sleep.mnuSleep_Click();
        QCOMPARE(a.panel, QStringLiteral("Sleep 23:59"));
        a.sleep.TimerSleep_Timer();
        QCOMPARE(a.energie.abgeschaltet, 2);
        a.energie.offenesAbschalten(QString());
        QVERIFY(!sanduhr());
    }

    // What the fields show when OK is pressed is what is armed, or refused with a hint: a field
    // moves on when it holds two digits, however many keys it took, and an emptied field is
    // refused however often OK is pressed.
    void dialogNimmtWasDasteht_data()
    {
        QTest::addColumn<QList<int>>("tasten");
        QTest::addColumn<int>("oks");
        QTest::addColumn<QString>("ergebnis"); // a hint's text when refused
        // A Backspace press, used to correct or empty a field.
        const int zurueck = Qt::Key_Backspace;
        // Shift and Control between the digits do not count as input; 1 and 8 fill the hour field,
        // 0 and 5 the minutes.
        QTest::newRow("ziffern") << QList<int>{Qt::Key_Shift, '1', Qt::Key_Control, '8', Qt::Key_Shift, '0', '5'} << 1
                                 << "18:05";
        // 2, Backspace, 1, 3 leaves "13" in the hour field, so it moves on and 4, 5 become the
        // minutes.
        QTest::newRow("stunde verbessert") << QList<int>{'2', zurueck, '1', '3', '4', '5'} << 1 << "13:45";
        QTest::newRow("minute verbessert") << QList<int>{'1', '3', '4', zurueck, '5', '0'} << 1 << "13:50";
        QTest::newRow("24") << QList<int>{'2', '4', '3', '0'} << 1 << "Stunden 00-23";
        QTest::newRow("stunde geleert") << QList<int>{zurueck} << 2 << "Stunden 00-23";
        // After a hint the wrong field is chosen again, whole: the next digits replace it.
        QTest::newRow("stunde nach hinweis ersetzt") << QList<int>{'3', '0', '1', '2', '4', '5'} << 1 << "12:45";
        // 6 and 1 make minute 61; after the hint 3 and 0 replace it, giving 12:30.
        QTest::newRow("minute nach hinweis ersetzt") << QList<int>{'1', '2', '6', '1', '3', '0'} << 1 << "12:30";
        QTest::newRow("60") << QList<int>{'1', '2', '6', '0'} << 1 << "Minuten 00-59";
    }
    void dialogNimmtWasDasteht()
    {
        QFETCH(QList<int>, tasten);
        QFETCH(int, oks);
        QFETCH(QString, ergebnis);
        FesteUhr uhr;
        // The dialog is built on the fixed clock, so its fields start from the clock's hour and
        // minute.
        frmUhrzeit d(uhr);
        d.show();
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d);
        // Typing starts in the hour field; the keys only reach it once it really has the focus.
        d.Text1[0]->setFocus();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(d.Text1[0]->hasFocus());
        tippen(tasten);
        for (int i = 0; i < oks; ++i)
            d.cmdOK->click();
        // A colon marks an accepted time; any other expected value is the last hint's text.
        if (ergebnis.contains(QLatin1Char(':'))) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.SleepUhrzeit(), ergebnis);
        } else {
            QVERIFY(d.result() != QDialog::Accepted);
            // Each press of OK on a refused entry shows a box, so there are at least as many boxes
            // as presses.
            QVERIFY(kit::testhook::calls().size() >= oks);
            QCOMPARE(kit::testhook::calls().last().prompt, ergebnis);
        }
    }

    // With the real quit routine the shown window closes at the armed minute.
    void fensterSchliesst()
    {
        Aufbau a;
        // The real quit routine, so the check is that the window actually closes.
        a.sleep.beenden = [] { kit::AlleFormsEntladen(); };
        a.fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.fenster));
        a.dialogAntwort = QStringLiteral("23:59");
        kit::testhook::queueAnswer(QStringLiteral("Nein"));
        a.sleep.mnuSleep_Click();
        // The interval is shortened after arming so that a real tick comes within the wait; the
        // clock stays at 23:59:03 inside the armed minute.
        a.timer.setInterval(10);
        QTRY_VERIFY_WITH_TIMEOUT(!a.fenster.isVisible(), 2000);
    }

    void felder_data()
    {
        QTest::addColumn<QString>("stunden");
        QTest::addColumn<QString>("minuten");
        // The fields are filled directly, without typing, so only the check on OK is tested.
        QTest::addColumn<QString>("ergebnis"); // "" = refused with a hint
        // One-digit entries are padded: 7 and 5 give 07:05.
        QTest::newRow("einstellig") << "7" << "5" << "07:05";
        QTest::newRow("mitternacht") << "00" << "00" << "00:00";
        QTest::newRow("23:59") << "23" << "59" << "23:59";
        QTest::newRow("24") << "24" << "00" << "";
        QTest::newRow("60") << "12" << "60" << "";
        QTest::newRow("buchstaben") << "ab" << "cd" << "";
        QTest::newRow("7x") << "7x" << "00" << "";
        QTest::newRow("leer") << "" << "00" << "";
        QTest::newRow("dreistellig") << "123" << "00" << "";
    }
    void felder()
    {
        QFETCH(QString, stunden);
        QFETCH(QString, minuten);
        QFETCH(QString, ergebnis);
        FesteUhr uhr;
        frmUhrzeit dialog(uhr);
        dialog.show();
        dialog.Text1[0]->setText(stunden);
        dialog.Text1[1]->setText(minuten);
        dialog.cmdOK->click();
        // A refused entry keeps the dialog open and shows exactly one box titled "Eingabehinweis".
        if (ergebnis.isEmpty()) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(kit::testhook::calls().size(), 1);
            QCOMPARE(kit::testhook::calls().first().title, QStringLiteral("Eingabehinweis"));
        } else {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.SleepUhrzeit(), ergebnis);
        }
    }

    void dialogUhr()
    {
        FesteUhr uhr;
        uhr.zeit = QTime(7, 5, 9);
        frmUhrzeit dialog(uhr);
        // The title shows the clock's time with seconds; the fields start with hour and minute as
        // two digits.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("07:05:09"));
        QCOMPARE(dialog.Text1[0]->text(), QStringLiteral("07"));
        QCOMPARE(dialog.Text1[1]->text(), QStringLiteral("05"));
        // The dialog reads the clock again over time, so moving the clock on one second changes
        // the title within 2.5 seconds.
        uhr.zeit = QTime(7, 5, 10);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.windowTitle(), QStringLiteral("07:05:10"), 2500);
    }

    void logindAntwort()
    {
        // "yes" and "challenge" count as allowed, "no" and "na" do not.
        QVERIFY(LogindEnergie::erlaubtAntwort(QStringLiteral("yes")));
        QVERIFY(LogindEnergie::erlaubtAntwort(QStringLiteral("challenge")));
        QVERIFY(!LogindEnergie::erlaubtAntwort(QStringLiteral("no")));
        QVERIFY(!LogindEnergie::erlaubtAntwort(QStringLiteral("na")));
    }
};

QTEST_MAIN(SleepTest)
#include "tst_sleep.moc"
