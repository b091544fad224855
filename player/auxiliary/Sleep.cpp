/*
 * Arms a sleep timer that, at a chosen minute of the clock, either powers the PC off through
 * logind over the system D-Bus or unloads the program's forms. LogindEnergie asks logind
 * asynchronously whether power-off is allowed, issues PowerOff, and turns D-Bus error names into
 * German messages; each answer arrives through a callback bound to a context object. frmUhrzeit is
 * a modal dialog with two two-digit fields that checks hours 00-23 and minutes 00-59, moves on
 * after the second digit and returns "HH:mm". SleepTimer ties together the menu action, a 5-second
 * QTimer and a status panel: a click asks whether to shut down, checks permission and lets the
 * user pick the time, and each tick compares the clock's HH:mm with that time. While logind is
 * being asked, m_fragt holds a wait cursor and blocks both the menu and the tick.
 */
#include "player/auxiliary/Sleep.h"

#include "kit/Farbverlauf.h"
#include "kit/FormPlatzieren.h"
#include "kit/Helpers.h"
#include "kit/MsgFenn.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace klang::player {

namespace {
const QString Dienst = QStringLiteral("org.freedesktop.login1");
const QString Pfad = QStringLiteral("/org/freedesktop/login1");
const QString Schnittstelle = QStringLiteral("org.freedesktop.login1.Manager");
constexpr quint32 HinweisFarbe = 0xC0E0FF;
} // namespace

bool LogindEnergie::erlaubtAntwort(const QString& canPowerOff)
{
    // "challenge" means allowed once the user authorises; any other answer counts as refused.
    return canPowerOff == QLatin1String("yes") || canPowerOff == QLatin1String("challenge");
}

void LogindEnergie::abschaltenErlaubt(QObject* kontext, std::function<void(bool)> antwort)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // Even without a bus, the answer comes later through the event loop and never inside this
        // call, so callers see the same order either way. It is dropped if kontext is destroyed
        // first.
        QTimer::singleShot(0, kontext, [antwort] { antwort(false); });
        return;
    }
    const QDBusMessage frage = QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, QStringLiteral("CanPowerOff"));
    // The call times out after 5000 ms. The watcher is parented to kontext: destroying kontext
    // frees it, and no answer is delivered.
    auto* wache = new QDBusPendingCallWatcher(bus.asyncCall(frage, 5000), kontext);
    QObject::connect(wache, &QDBusPendingCallWatcher::finished, kontext, [wache, antwort] {
        const QDBusPendingReply<QString> reply = *wache;
        wache->deleteLater();
        // A D-Bus error counts as not allowed, the same as a refusal.
        antwort(!reply.isError() && erlaubtAntwort(reply.value()));
    });
}

void LogindEnergie::abschalten(QObject* kontext, std::function<void(const QString&)> antwort)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // A missing bus gets the same wording as a NoServer error from D-Bus.
        QTimer::singleShot(0, kontext, [antwort] { antwort(fehlerText(QStringLiteral("org.freedesktop.DBus.Error.NoServer"))); });
        return;
    }
    // interactive = true: logind may ask the user for authorisation ("challenge").
    QDBusMessage befehl = QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, QStringLiteral("PowerOff"));
    befehl << true;
    auto* wache = new QDBusPendingCallWatcher(bus.asyncCall(befehl, 5000), kontext);
    QObject::connect(wache, &QDBusPendingCallWatcher::finished, kontext, [wache, antwort] {
        const QDBusPendingReply<> reply = *wache;
        wache->deleteLater();
        // An empty string means logind accepted the request; callers tell success by the
        // emptiness.
        antwort(reply.isError() ? fehlerText(reply.error().name()) : QString());
    });
}

QString LogindEnergie::fehlerText(const QString& dbusFehler)
{
    // Matching on the end of the name covers any namespace. For example,
    // "org.freedesktop.DBus.Error.AccessDenied" gives the no-permission text.
    if (dbusFehler.endsWith(QLatin1String(".AccessDenied")) || dbusFehler.endsWith(QLatin1String(".InteractiveAuthorizationRequired"))
        || dbusFehler.endsWith(QLatin1String(".AuthFailed")))
        return QStringLiteral("Das System hat das Herunterfahren abgelehnt: keine Berechtigung.");
    if (dbusFehler.endsWith(QLatin1String(".NoReply")) || dbusFehler.endsWith(QLatin1String(".Timeout")))
        return QStringLiteral("Der Anmeldedienst (logind) hat nicht rechtzeitig geantwortet.");
    if (dbusFehler.endsWith(QLatin1String(".ServiceUnknown")) || dbusFehler.endsWith(QLatin1String(".NoServer"))
        || dbusFehler.endsWith(QLatin1String(".Disconnected")) || dbusFehler.endsWith(QLatin1String(".NameHasNoOwner")))
        return QStringLiteral("Der Anmeldedienst (logind) ist nicht erreichbar.");
    // These are matched anywhere in the name, not only at its end.
    if (dbusFehler.contains(QLatin1String("Inhibited")) || dbusFehler.contains(QLatin1String("OperationInProgress")))
        return QStringLiteral("Ein anderes Programm oder ein laufender Vorgang verhindert das Herunterfahren.");
    // Unknown names are shown raw in parentheses so that the user can pass them on.
    return QStringLiteral("Das Herunterfahren ist fehlgeschlagen (") + dbusFehler + QStringLiteral(").");
}

// ---------------------------------------------------------------------------------------------

frmUhrzeit::frmUhrzeit(const SleepUhr& uhr, QWidget* parent)
    : QDialog(parent)
    , m_uhr(uhr)
{
    setObjectName(QStringLiteral("frmUhrzeit"));
    setModal(true);
    setFont(QFont(QStringLiteral("Segoe UI")));
    // The current time fills both the title and the fields. From "07:05:33" the hour field gets
    // "07" and the minute field "05".
    const QString zeit = m_uhr.jetzt().toString(QStringLiteral("HH:mm:ss"));
    setWindowTitle(zeit);

    auto* haupt = new QVBoxLayout(this);
    auto* rahmen = new QGroupBox(this);
    auto* raster = new QGridLayout(rahmen);
    // The fields sit in columns 0 and 2, with their labels in 1 and 3.
    for (int i = 0; i < 2; ++i) {
        Text1[i] = new QLineEdit(rahmen);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setFixedWidth(48);
        Text1[i]->setAlignment(Qt::AlignCenter);
        // The dialog filters the fields' events in order to select on focus, jump on after two
        // digits and check on leaving.
        Text1[i]->installEventFilter(this);
        raster->addWidget(Text1[i], 0, i * 2);
        raster->addWidget(new QLabel(i == 0 ? QStringLiteral("Std.") : QStringLiteral("Min."), rahmen), 0, i * 2 + 1);
    }
    Text1[0]->setText(zeit.left(2));
    Text1[1]->setText(zeit.mid(3, 2));
    haupt->addWidget(rahmen);
    auto* knoepfe = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(QStringLiteral("E&xit "), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    knoepfe->addWidget(cmdOK);
    knoepfe->addWidget(cmdExit);
    haupt->addLayout(knoepfe);

    connect(cmdOK, &QPushButton::clicked, this, &frmUhrzeit::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // Once a second, the title shows the clock's current time.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this,
            [this] { setWindowTitle(m_uhr.jetzt().toString(QStringLiteral("HH:mm:ss"))); });
    Timer1.start();
}

QString frmUhrzeit::feldAuffuellen(const QString& feld)
{
    // Pads a single character: "7" becomes "07". An empty field becomes "0", and three characters
    // stay as they are, so the check still refuses both.
    return feld.size() == 2 ? feld : QStringLiteral("0") + feld;
}

QString frmUhrzeit::feldHinweis(int index, const QString& feld)
{
    bool zahl = false;
    const int wert = feld.trimmed().toInt(&zahl);
    // Both the number and the exact two-digit form are required. " 7" and "+7" convert to 7, but
    // they fail the form.
    const bool ziffern = feld.size() == 2 && feld.at(0).isDigit() && feld.at(1).isDigit();
    if (index == 0)
        return zahl && ziffern && wert >= 0 && wert <= 23 ? QString() : QStringLiteral("Stunden 00-23");
    return zahl && ziffern && wert >= 0 && wert <= 59 ? QString() : QStringLiteral("Minuten 00-59");
}

void frmUhrzeit::hinweisZeigen(const QString& text)
{
    kit::MsgFenn(this, text, 3, 0, QStringLiteral("Eingabehinweis"), 1, HinweisFarbe, kit::DialogForeColor);
}

void frmUhrzeit::feldWiederWaehlen(int index)
{
    // The field the hint is about, its whole text selected: the next digits replace it.
    Text1[index]->setFocus(Qt::OtherFocusReason);
    Text1[index]->selectAll();
}

void frmUhrzeit::cmdOK_Click()
{
    // The fields as they stand now: an emptied field is refused, never padded into "00" (a
    // second OK would then arm a time nobody typed); a padded field is shown only once valid.
    QString felder[2];
    for (int i = 0; i < 2; ++i) {
        const QString text = Text1[i]->text();
        felder[i] = feldAuffuellen(text);
        // An empty field is checked as it is and fails; any other field is checked padded, so "9"
        // in the minute field passes as "09".
        const QString hinweis = feldHinweis(i, text.isEmpty() ? text : felder[i]);
        // The first bad field stops the check: its hint is shown, it is selected, and nothing is
        // written back.
        if (!hinweis.isEmpty()) {
            hinweisZeigen(hinweis);
            feldWiederWaehlen(i);
            return;
        }
    }
    // The padding is written back only when both fields pass.
    for (int i = 0; i < 2; ++i)
        Text1[i]->setText(felder[i]);
    // The form is HH:mm, e.g. "07:05", which TimerSleep_Timer compares with the first five
    // characters of the clock.
    m_uhrzeit = felder[0] + QLatin1Char(':') + felder[1];
    accept();
}

bool frmUhrzeit::eventFilter(QObject* watched, QEvent* event)
{
    // -1 means any watched object other than the two fields; those go to the base filter.
    const int index = watched == Text1[0] ? 0 : watched == Text1[1] ? 1 : -1;
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // After the field's own handling of the focus; a digit typed meanwhile is kept.
        QTimer::singleShot(0, Text1[index], [feld = Text1[index], text = Text1[index]->text()] {
            // Selecting (0, 2) covers the whole of a two-character field.
            if (feld->text() == text)
                feld->setSelection(0, 2);
        });
    } else if (event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        // Esc is consumed here, so the field never sees it, and the dialog is rejected.
        if (taste->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // A field is complete with its second character: after a key that types a digit has
        // been handled, a field that now holds two moves on, as a Tab would. What the field
        // holds counts, not how many keys were pressed, so a digit deleted again is not counted.
        const QString text = taste->text();
        // Only a key that produces exactly one digit arms the check; a letter or a multi-character
        // text does not.
        const bool ziffer = text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
        if (ziffer) {
            // A zero timer runs after the field has inserted the digit. After typing 1 and then 4
            // in the hour field it holds "14", and the focus moves to the minutes.
            QTimer::singleShot(0, this, [this, feld = Text1[index]] {
                if (feld->hasFocus() && feld->text().size() >= 2)
                    focusNextChild();
            });
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Not when the dialog itself moved the focus (back to a field after a hint): two wrong
        // fields would otherwise send it to and fro.
        const auto grund = static_cast<QFocusEvent*>(event)->reason();
        // OtherFocusReason is the reason feldWiederWaehlen uses. Window switches and popups are
        // skipped as well, so the hint box that takes the window does not set off another hint.
        if (grund == Qt::ActiveWindowFocusReason || grund == Qt::PopupFocusReason || grund == Qt::OtherFocusReason)
            return false;
        // The check waits until the focus has settled, so it can see where the focus went.
        QTimer::singleShot(0, this, [this, index] {
            // No hint on the way out (Exit, Esc) or when the field got the focus back.
            if (!isVisible() || result() != 0 || QApplication::focusWidget() == cmdExit
                || QApplication::focusWidget() == Text1[index])
                return;
            // Here an empty field is padded to "0" and so refused.
            const QString hinweis = feldHinweis(index, feldAuffuellen(Text1[index]->text()));
            if (!hinweis.isEmpty()) {
                hinweisZeigen(hinweis);
                feldWiederWaehlen(index);
            }
        });
    }
    // No event is consumed except Esc, so the fields keep their own handling.
    return false;
}

void frmUhrzeit::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    kit::FarbverlaufZeichnen(maler, this, 0xF4EAE3, 0xDEC9AD, 1);
}

// ---------------------------------------------------------------------------------------------

SleepTimer::SleepTimer(QWidget* fenster, QAction* mnuSleep, QTimer& timerSleep,
                       std::function<void(const QString&)> panel6, QObject* parent)
    : QObject(parent)
    , m_fenster(fenster)
    , m_mnuSleep(mnuSleep)
    , m_timer(timerSleep)
    , m_panel(std::move(panel6))
{
    // The action's mark shows whether the timer is armed.
    m_mnuSleep->setCheckable(true);
    // With ticks 5 seconds apart, several of them fall inside every minute, so the chosen minute
    // is never missed.
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &SleepTimer::TimerSleep_Timer);
    // zeitDialog and beenden are replaceable members. By default they show frmUhrzeit centred on
    // the window and unload all forms.
    zeitDialog = [](QWidget* eltern, const SleepUhr& uhr) -> std::optional<QString> {
        frmUhrzeit dialog(uhr, eltern);
        kit::FormPlatzieren(&dialog, eltern, QStringLiteral("center"), 10);
        // Exit, Esc or closing the dialog yields no time.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.SleepUhrzeit();
    };
    beenden = [] { kit::AlleFormsEntladen(); };
}

SleepTimer::~SleepTimer()
{
    // If the object is destroyed while a question is pending, the cursor override taken in
    // frageBeginnen is undone here so that it does not stay on.
    if (m_fragt)
        QApplication::restoreOverrideCursor();
}

void SleepTimer::frageBeginnen()
{
    // Each frageBeginnen is matched by one frageBeenden; the flag keeps the override from being
    // undone twice.
    m_fragt = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SleepTimer::frageBeenden()
{
    if (!m_fragt)
        return;
    m_fragt = false;
    QApplication::restoreOverrideCursor();
}

void SleepTimer::aus()
{
    // Turns off the mark, the shutdown choice and the timer; m_uhrzeit is cleared by the callers.
    m_mnuSleep->setChecked(false);
    m_herunterfahren = false;
    m_timer.stop();
    m_panel(QStringLiteral("Sleep Off"));
}

void SleepTimer::mnuSleep_Click()
{
    // While the power service is asked the command waits for its answer; the mark the action
    // toggled goes back.
    if (m_fragt) {
        m_mnuSleep->setChecked(true);
        return;
    }
    // The action toggles its own mark when triggered; the state before the click decides.
    if (!m_uhrzeit.isEmpty() && m_timer.isActive()) {
        m_uhrzeit.clear();
        aus();
        return;
    }
    // Otherwise the mark stays on while the questions run, whatever the toggle did.
    m_mnuSleep->setChecked(true);
    const QString antwort = kit::MsgFenn(m_fenster, QStringLiteral("Soll der PC nach Aufruf der Sleep-Funktion \n"
                                                                   "heruntergefahren werden?"),
                                         32, 2, QStringLiteral("Sleep-Modus"), 1, kit::DialogBackColor,
                                         kit::DialogForeColor);
    // The button text that MsgFenn returns decides: "Ja" leads through the permission check,
    // "Nein" straight to choosing the time.
    if (antwort == QLatin1String("Ja")) {
        frageBeginnen();
        // The answer comes asynchronously; until then m_fragt blocks clicks and ticks.
        m_energie->abschaltenErlaubt(this, [this](bool erlaubt) {
            frageBeenden();
            if (!erlaubt) {
                kit::MsgFenn(m_fenster, QStringLiteral("Für das Herunterfahren des PC's werden Admin-Rechte benötigt!"),
                             4, 0, QStringLiteral("Benutzerhinweis"), 1, kit::DialogBackColor, kit::DialogForeColor);
                // A refusal leaves the timer unarmed.
                m_mnuSleep->setChecked(false);
                return;
            }
            zeitWaehlen(true);
        });
    } else if (antwort == QLatin1String("Nein")) {
        zeitWaehlen(false);
    } else {
        // "Exit", or the box closed by its frame: nothing was armed.
        m_uhrzeit.clear();
        aus();
    }
}

void SleepTimer::zeitWaehlen(bool herunterfahren)
{
    // A cancelled time dialog disarms fully, including a time that was armed earlier.
    const std::optional<QString> zeit = zeitDialog(m_fenster, *m_uhr);
    if (!zeit) {
        m_uhrzeit.clear();
        aus();
        return;
    }
    // Arming sets the time, the mode, the mark and the timer, and shows the time on the panel,
    // e.g. "Sleep 22:30".
    m_uhrzeit = *zeit;
    m_herunterfahren = herunterfahren;
    m_mnuSleep->setChecked(true);
    m_timer.start();
    m_panel(QStringLiteral("Sleep ") + m_uhrzeit);
}

void SleepTimer::TimerSleep_Timer()
{
    // A tick does nothing when the timer is disarmed or while logind is being asked.
    if (!m_mnuSleep->isChecked() || m_uhrzeit.isEmpty() || m_fragt)
        return;
    // The clock as "HH:mm:ss" cut to five characters, e.g. "22:30:04" to "22:30", must equal the
    // chosen time.
    if (m_uhr->jetzt().toString(QStringLiteral("HH:mm:ss")).left(5) != m_uhrzeit)
        return;
    if (m_herunterfahren) {
        // Asked once; a refusal is said and leaves the timer off, never asked again and again.
        m_timer.stop();
        frageBeginnen();
        m_energie->abschalten(this, [this](const QString& fehler) {
            frageBeenden();
            // An empty answer means logind accepted the request; the timer stays stopped.
            if (fehler.isEmpty())
                return;
            m_uhrzeit.clear();
            aus();
            kit::MsgFenn(m_fenster, QStringLiteral("Der PC wurde nicht heruntergefahren.\n") + fehler
                                        + QStringLiteral("\nDer Sleep-Timer ist ausgeschaltet."),
                         4, 0, QStringLiteral("Sleep-Modus"), 1, kit::DialogBackColor, kit::DialogForeColor);
        });
    } else {
        // Without shutdown, the program unloads its forms once.
        m_timer.stop();
        beenden();
    }
}

} // namespace klang::player
