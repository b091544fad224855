/*
 * Shows the message box and the input box, or hands the call to the test hook instead when it is
 * enabled. Each MsgFenn call builds its own frmMsgFenn, fills it, places it, plays the sound name
 * its fill returns, then waits for it: modally when timeOut is below 2, otherwise through a local
 * event loop. It then reads the answer and deletes the box. InputFenn follows the same path with
 * frmInputFenn and records whether OK was pressed. A fixed screen point set through
 * setMsgFennPlacement is shared by every later message box until it is reset.
 */
#include "kit/MsgFenn.h"

#include "kit/Farbverlauf.h"
#include "kit/FormPlatzieren.h"
#include "kit/Klang.h"
#include "kit/TestHook.h"
#include "kit/frmInputFenn.h"
#include "kit/frmMsgFenn.h"
#include "platform/vbcompat/VbCompat.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <climits>
#include "kit/MsgFennRegeln.h"

namespace kit {

QString MsgAntwort;

namespace {
bool g_inputBestaetigt = false;
}

bool InputFennBestaetigt()
{
    return g_inputBestaetigt;
}

namespace {

// INT_MIN marks "no fixed point"; only x is checked, so a point whose x is INT_MIN counts as
// unset.
QPoint g_festePosition(INT_MIN, INT_MIN);

bool festePositionGesetzt() { return g_festePosition.x() != INT_MIN; }

// DefaultColor (-1) is replaced by the given standard before conversion, e.g. backColor -1 becomes
// DialogBackColor 0xF4EAE3.
QColor farbeOderStandard(qint64 wert, quint32 standard)
{
    return farbeAusWert(wert == DefaultColor ? qint64(standard) : wert);
}

// Places a box before it is shown: at the program's fixed point, else centred over parent.
void platzieren(QWidget* box, QWidget* parent, bool festErlaubt)
{
    if (festErlaubt && festePositionGesetzt()) {
        QScreen* schirm = QGuiApplication::primaryScreen();
        const QPoint ursprung = schirm ? schirm->geometry().topLeft() : QPoint();
        // The twips offset is taken from the primary screen's top-left corner; without any screen
        // it counts from (0,0).
        box->move(ursprung + QPoint(klang::vb::twipsToPixels(g_festePosition.x()),
                                    klang::vb::twipsToPixels(g_festePosition.y())));
        return;
    }
    FormPlatzieren(box, parent, QStringLiteral("center"), 10);
}


} // namespace

QString MsgFenn(QWidget* parent, const QString& prompt, int style, int defaultButton,
                const QString& title, int timeOut, qint64 backColor, qint64 foreColor)
{
    const QColor back = farbeOderStandard(backColor, DialogBackColor);
    const QColor fore = farbeOderStandard(foreColor, DialogForeColor);

    if (testhook::isEnabled()) {
        testhook::Call call;
        call.kind = QStringLiteral("MsgFenn");
        call.prompt = zeilenumbruecheVereinheitlichen(prompt);
        call.style = style;
        call.defaultButton = defaultButton;
        call.title = title;
        // The test call records the resolved colour value, not the QColor, so a DefaultColor
        // argument is reported as the dialog colour.
        call.backColor = backColor == DefaultColor ? DialogBackColor : backColor;
        call.foreColor = foreColor == DefaultColor ? DialogForeColor : foreColor;
        call.timeOut = timeOut;
        MsgAntwort.clear();
        MsgAntwort = testhook::beantworten(call);
        return MsgAntwort;
    }

    // Every call has its own window: a box opened while another one waits (from a timer)
    // can never overwrite or unload the first one.
    QPointer<frmMsgFenn> box = new frmMsgFenn(parent);
    const QString klang = box->fuellen(prompt, style, defaultButton, title, timeOut, back, fore);
    platzieren(box, parent, true);
    klangSpielen(klang);
    MsgAntwort.clear();

    // Below 2 means no countdown, so a blocking exec is enough; a countdown box must leave timers
    // and other windows running.
    if (timeOut < 2) {
        box->setModal(true);
        box->exec();
    } else {
        // The countdown box is modeless: the caller's code waits here while the program's
        // windows and timers keep running.
        box->setModal(false);
        QEventLoop warten;
        QObject::connect(box, &QDialog::finished, &warten, &QEventLoop::quit);
        // Quitting on destroyed as well keeps the loop from waiting forever when the box is
        // deleted rather than finished.
        QObject::connect(box, &QObject::destroyed, &warten, &QEventLoop::quit);
        box->show();
        // A box that closed or vanished during show() would never emit finished again, so the loop
        // is entered only while it is still visible.
        if (box && box->isVisible())
            warten.exec();
    }

    // If the box was destroyed meanwhile, the QPointer is null and the answer is "", as after a
    // time-out.
    const QString ergebnis = box ? box->pubMsgFenn() : QString();
    delete box.data();
    MsgAntwort = ergebnis;
    return ergebnis;
}

void Fehlermeldung(QWidget* parent, const QString& title, const QString& errorText,
                   int errorNumber)
{
    // Example: errorNumber 53 with "Datei nicht gefunden" shows "53 Datei nicht gefunden" as style
    // 4 on the error background.
    MsgFenn(parent, QString::number(errorNumber) + QLatin1Char(' ') + errorText, 4, 0, title, 1,
            ErrorBackColor, DialogForeColor);
}

QString InputFenn(QWidget* parent, const QString& prompt, const QString& title,
                  const QString& defaultText, qint64 backColor, qint64 foreColor)
{
    if (testhook::isEnabled()) {
        testhook::Call call;
        call.kind = QStringLiteral("InputFenn");
        call.prompt = prompt;
        call.title = title;
        call.defaultText = defaultText;
        call.backColor = backColor == DefaultColor ? DialogBackColor : backColor;
        call.foreColor = foreColor == DefaultColor ? DialogForeColor : foreColor;
        const QString antwort = testhook::beantworten(call);
        // Confirmation is judged before trimming, so a test answer of blanks counts as confirmed
        // but returns "".
        g_inputBestaetigt = !antwort.isEmpty();
        return ohneRandLeerzeichen(antwort);
    }

    QPointer<frmInputFenn> box = new frmInputFenn(parent);
    box->fuellen(prompt, title, defaultText, farbeOderStandard(backColor, DialogBackColor),
                 farbeOderStandard(foreColor, DialogForeColor));
    // Input boxes ignore the fixed point and are always centred over parent.
    platzieren(box, parent, false);
    box->exec();
    // A box destroyed during exec counts as not confirmed.
    g_inputBestaetigt = box && box->result() == QDialog::Accepted;
    const QString ergebnis = box ? box->antwort() : QString();
    delete box.data();
    return ergebnis;
}

void setMsgFennPlacement(int leftTwips, int topTwips)
{
    g_festePosition = QPoint(leftTwips, topTwips);
}

void resetMsgFennPlacement() { g_festePosition = QPoint(INT_MIN, INT_MIN); }

} // namespace kit
