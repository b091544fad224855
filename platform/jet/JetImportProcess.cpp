/*
 * Runs a Jet conversion or a table listing in a separate helper process and turns that helper's
 * report into a JetImportResult, so a fault of libmdb on a damaged file ends only the helper.
 * jetImportHelperMain is the helper's side: on a descriptor of its own it writes tab-separated,
 * percent-encoded lines, first "started", then progress while it works, then the copied tables,
 * what was left out and notes, and last an ok or error line. JetImportProcess creates the
 * temporary file of a JetTargetFile, starts the helper on it and reads those lines. It kills the
 * helper when no output comes within the stall limit. When the helper ends, it either puts the
 * file in place or lets finish() drop it, and finish() emits finished().
 */
#include "platform/jet/JetImportProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <cerrno>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace klang::jet {

namespace {

// Longer lines are no report of the helper's: it is ended as garbled.
constexpr qsizetype kMaxLine = 64 * 1024;
// What is kept of the helper's error output.
constexpr qsizetype kMaxErrors = 4096;
// The exit status of a program the system could not run (a library missing, say).
constexpr int kCannotRun = 127;

// Percent-encodes the UTF-8 text, so a tab or line break in a table name or message (a tab becomes
// %09) cannot split a report's fields or lines.
QByteArray field(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

// Undoes field() on the parent's side.
QString text(const QByteArray& field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// One write per line: the parent reads only whole lines, so a crash cuts no report in half.
void writeLine(int fd, QByteArray line)
{
    line += '\n';
    const char* p = line.constData();
    size_t left = size_t(line.size());
    // Loops because write may take only part of the line; EINTR retries without advancing.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero also ends the helper, so the loop cannot spin on a write that makes no
        // progress.
        if (n <= 0)
            ::_exit(3); // no one listens any more
        p += n;
        left -= size_t(n);
    }
}

} // namespace

JetImportProcess::JetImportProcess(QObject* parent) : QObject(parent), m_process(new QProcess(this))
{
    bool ok = false;
    // KLANGTRUHE_JETIMPORT_STALL_MS overrides the stall limit; a missing, unparsable, zero or
    // negative value keeps kDefaultStallLimitMs.
    const int limit = qEnvironmentVariableIntValue("KLANGTRUHE_JETIMPORT_STALL_MS", &ok);
    m_stallLimitMs = ok && limit > 0 ? limit : kDefaultStallLimitMs;
    m_stall.setSingleShot(true);
    // The timer is single-shot and restarted by each chunk of output, so it fires only after
    // m_stallLimitMs without output; a job already cancelled or ended keeps its own End.
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (m_end == End::Open) {
            m_end = End::Stalled;
            m_process->kill();
        }
    });
    // libmdb's complaints about a damaged file are of no use to the user; the last of what
    // the helper says there tells a helper that cannot run or ran out of memory.
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors += m_process->readAllStandardError();
        // Keeps only the last kMaxErrors bytes, so a helper that prints endlessly cannot grow
        // memory; this tail is what processEnded searches.
        if (m_errors.size() > kMaxErrors)
            m_errors.remove(0, m_errors.size() - kMaxErrors);
    });
    const pid_t self = ::getpid();
    // Runs in the child between fork and exec. PR_SET_PDEATHSIG acts only from now on, so a parent
    // that died before it is caught by comparing getppid() with the pid taken before the fork;
    // that child exits with the same status 127 as a program the system could not run.
    m_process->setChildProcessModifier([self] {
        // The helper dies with the program that started it, also when that one is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != self)
            ::_exit(127);
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &JetImportProcess::readOutput);
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        processEnded(status == QProcess::CrashExit, exitCode);
    });
    // Queued: a start that fails reports from inside QProcess::start().
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            failedToStart();
    }, Qt::QueuedConnection);
}

JetImportProcess::~JetImportProcess()
{
    // Disconnects first so that killing and waiting cannot call processEnded or the other slots on
    // an object being destroyed; the wait is capped at five seconds.
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString JetImportProcess::helperProgram()
{
    // KLANGTRUHE_JETIMPORT names the helper outright; otherwise klang-jetimport beside the running
    // program, or in KLANGTRUHE_BIN_DIR when the one beside is not executable. With neither, the
    // path beside is returned even if absent, so failedToStart can say it is missing.
    const QString chosen = qEnvironmentVariable("KLANGTRUHE_JETIMPORT");
    if (!chosen.isEmpty())
        return chosen;
    const QString name = QStringLiteral("klang-jetimport");
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    const QString binDir = qEnvironmentVariable("KLANGTRUHE_BIN_DIR");
    if (!QFileInfo(beside).isExecutable() && !binDir.isEmpty())
        return QDir(binDir).filePath(name);
    return beside;
}

void JetImportProcess::startListing(const QString& source)
{
    // An empty target marks a listing; its check runs with overwrite set, as there is no target to
    // protect.
    start(source, QString(), false);
}

void JetImportProcess::start(const QString& source, const QString& target, bool overwrite)
{
    // A second start while a job runs is ignored and emits nothing.
    if (m_running)
        return;
    // Every per-job field is reset here, so one object can run another job after finished().
    m_listing = target.isEmpty();
    m_running = true;
    m_result = {};
    m_source = source;
    m_overwrite = overwrite;
    m_reported = false;
    m_started = false;
    m_last = {};
    m_exited = false;
    m_end = End::Open;
    m_buffer.clear();
    DbError error = m_listing ? checkJetImport(source, QString(), true) : checkJetImport(source, target, overwrite);
    if (!error.isError() && !m_listing) {
        // The temporary file is created and held by the parent; only its path goes to the helper,
        // and processEnded decides whether it is put in place.
        m_file = std::make_unique<JetTargetFile>(target);
        m_file->create(&error);
    }
    if (error.isError()) {
        // Queued, so finished() comes after start() returns: a caller can connect and then enter
        // its event loop, as tables() and run() do.
        QMetaObject::invokeMethod(this, [this, error] { finish(error); }, Qt::QueuedConnection);
        return;
    }
    m_errors.clear();
    // The helper reports at least four times within the time it is given.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The beat is a quarter of the stall limit, at least 10 ms: a limit of 60000 ms gives a beat
    // of 15000 ms, a limit of 20 ms gives 10.
    environment.insert(QStringLiteral("KLANGTRUHE_JETIMPORT_BEAT_MS"), QString::number(qMax(m_stallLimitMs / 4, 10)));
    m_process->setProcessEnvironment(environment);
    m_process->start(helperProgram(), m_listing ? QStringList{QStringLiteral("--tabellen"), source}
                                                : QStringList{source, m_file->path()});
    // Started before any output, so a helper that starts but never writes is also ended.
    m_stall.start(m_stallLimitMs);
}

void JetImportProcess::cancel()
{
    // Only a running job whose end is still open can be cancelled; processEnded reports the cancel
    // once the killed helper ends.
    if (!m_running || m_end != End::Open)
        return;
    m_end = End::Cancelled;
    if (m_process->state() != QProcess::NotRunning)
        m_process->kill();
}

void JetImportProcess::readOutput()
{
    const QByteArray more = m_process->readAllStandardOutput();
    if (more.isEmpty() || !m_running)
        return;
    // Output read from processEnded after the exit must not restart the timer processEnded just
    // stopped, and a decided end is not revived.
    if (m_end == End::Open && !m_exited)
        m_stall.start(m_stallLimitMs);
    m_buffer += more;
    // Takes only whole lines: with "ok\nprog" in the buffer, whole is 3, "ok" is handled and
    // "prog" waits for the rest; with no line break whole is 0 and nothing is taken. The empty
    // piece after the last break matches no report.
    const qsizetype whole = m_buffer.lastIndexOf('\n') + 1;
    const QList<QByteArray> lines = m_buffer.left(whole).split('\n');
    m_buffer.remove(0, whole);
    // Only the newest progress of a chunk is emitted, and once.
    std::optional<JetImportProgress> latest;
    for (const QByteArray& report : lines)
        line(report, &latest);
    // A partial line over kMaxLine bytes cannot be a report, so the helper is killed instead of
    // letting the buffer grow.
    if (m_buffer.size() > kMaxLine && m_end == End::Open) {
        m_end = End::Garbled;
        m_process->kill();
    }
    // Last, with every line taken in: a receiver may run events (a progress dialog does), in
    // which the helper's end can be handled.
    if (latest && m_end == End::Open)
        emit progress(*latest);
}

void JetImportProcess::line(const QByteArray& report, std::optional<JetImportProgress>* latest)
{
    // Once ok or error is read, later lines are ignored, which is why the helper writes its
    // tables, omissions and notes before that last line.
    if (m_end != End::Open || m_reported)
        return;
    // Each report must have its exact field count; any other line is dropped without a word.
    const QList<QByteArray> f = report.split('\t');
    if (f[0] == "progress" && f.size() == 6)
        *latest = m_last = JetImportProgress{text(f[5]), f[3].toLongLong(), f[4].toLongLong(), f[1].toInt(), f[2].toInt()};
    else if (f[0] == "finishing" && f.size() == 1) {
        // Keeps the last progress's table and counts and only flags the end phase, which the stall
        // message uses.
        m_last.finishing = true;
        *latest = m_last;
    }
    else if (f[0] == "table" && f.size() == 3) {
        m_result.tables << text(f[2]);
        m_result.rowCounts << f[1].toLongLong();
    } else if (f[0] == "left" && f.size() == 2)
        m_result.leftOut << text(f[1]);
    else if (f[0] == "note" && f.size() == 2)
        m_result.notes << text(f[1]);
    else if (f[0] == "started" && f.size() == 1)
        m_started = true;
    else if (f[0] == "ok" && f.size() == 1) {
        m_result.ok = true;
        m_reported = true;
    } else if (f[0] == "error" && f.size() == 3 && f[1].toInt() != 0) {
        m_result.error = DbError{f[1].toInt(), text(f[2])};
        m_reported = true;
    }
}

void JetImportProcess::processEnded(bool crashed, int exitCode)
{
    if (!m_running)
        return;
    m_exited = true;
    m_stall.stop();
    // Output still in the pipe is read first, so a final ok or error written just before the exit
    // counts. A progress receiver may run events during that read and end the job, hence the
    // second check.
    readOutput();
    if (!m_running)
        return;
    switch (m_end) {
    case End::Cancelled:
        m_result.cancelled = true;
        return finish(cancelledJetImport());
    case End::Stalled: // a slow disk or network share, or a file libmdb loses its way in
        return finish(DbError{errors::kGeneral,
                              QStringLiteral("Die Umwandlung kam %1 Sekunden lang nicht voran und wurde beendet (%2). "
                                             "Die Access-Datenbank wurde nicht verändert; es wurde keine neue Datei "
                                             "angelegt.")
                                  .arg(QLocale(QLocale::German).toString(m_stallLimitMs / 1000.0),
                                       m_last.finishing ? QStringLiteral("beim Prüfen und Speichern der neuen Datei")
                                                        : QStringLiteral("beim Lesen der Access-Datenbank"))});
    case End::Garbled:
    case End::Open:
        break;
    }
    // Adds the error output not yet read and keeps its last kMaxErrors bytes.
    m_errors = (m_errors + m_process->readAllStandardError()).right(kMaxErrors);
    const QString helper = QFileInfo(helperProgram()).fileName();
    const QByteArray said = m_errors.toLower();
    // Ended by a signal that comes from outside (the out-of-memory killer, a kill, the end of
    // the session): that says nothing about the file.
    if (crashed && (exitCode == SIGKILL || exitCode == SIGTERM || exitCode == SIGINT || exitCode == SIGHUP))
        return finish(DbError{errors::kGeneral,
                              QStringLiteral("Die Umwandlung wurde beendet, bevor sie fertig war: das Programm '%1', "
                                             "das sie ausführt, wurde von außen beendet (z. B. weil der "
                                             "Arbeitsspeicher nicht reichte). Die Access-Datenbank wurde nicht "
                                             "verändert; es wurde keine neue Datei angelegt.")
                                  .arg(helper)});
    // Memory words in the error output count only when no final report came; they are searched in
    // lower case.
    if (!m_reported
        && (said.contains("out of memory") || said.contains("failed to allocate") || said.contains("bad_alloc")
            || said.contains("cannot allocate memory")))
        return finish(DbError{errors::kGeneral,
                              QStringLiteral("Für die Umwandlung reichte der Arbeitsspeicher nicht: das Programm '%1', "
                                             "das sie ausführt, brach ab. Die Access-Datenbank wurde nicht verändert; "
                                             "es wurde keine neue Datei angelegt.")
                                  .arg(helper)});
    // Status 127 with no "started" line means the helper never reached its first report; the last
    // line of its error output, if any, is quoted.
    if (!crashed && exitCode == kCannotRun && !m_reported && !m_started)
        return finish(DbError{errors::kGeneral,
                              QStringLiteral("Das Programm '%1', das die Umwandlung ausführt, konnte nicht ausgeführt "
                                             "werden%2. Die Access-Datenbank wurde nicht verändert; es wurde keine neue "
                                             "Datei angelegt.")
                                  .arg(helperProgram(), said.isEmpty() ? QString()
                                                        : QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(
                                                              m_errors.trimmed().split('\n').last())))});
    // Any other end without a final report, by a crash, a non-zero status or garbled output, is
    // reported as a damaged file.
    if (m_end == End::Garbled || crashed || exitCode != 0 || !m_reported)
        return finish(damagedJetFile(m_source, QStringLiteral("das Lesen der Datei brach ab")));
    // A listing has no file to place, and a conversion the helper reported as failed has nothing
    // to place either; the helper's result is passed on as read.
    if (!m_result.ok || m_listing)
        return finish(m_result.error);
    DbError error;
    // Only with ok reported and status 0 is the temporary file renamed to the target; a failure
    // here ends the job like any other, and finish then removes the file.
    m_file->putInPlace(m_source, m_overwrite, &error);
    finish(error);
}

void JetImportProcess::failedToStart()
{
    // Queued, so by now the job may already be finished or the process may be running after all;
    // both are ignored.
    if (!m_running || m_process->state() != QProcess::NotRunning)
        return;
    const QFileInfo helper(helperProgram());
    const QString why = !helper.exists()         ? QStringLiteral("es fehlt")
                        : !helper.isExecutable() ? QStringLiteral("es ist nicht ausführbar")
                                                 : m_process->errorString();
    finish(DbError{errors::kGeneral, QStringLiteral("Das Programm '%1', das die Umwandlung ausführt, kann nicht gestartet "
                                                    "werden (%2). Es wurde keine neue Datei angelegt.")
                                         .arg(helper.filePath(), why)});
}

void JetImportProcess::finish(const DbError& error)
{
    if (!m_running)
        return;
    m_stall.stop();
    // A successful end keeps m_result as the helper reported it; an error overrides ok.
    if (error.isError()) {
        m_result.ok = false;
        m_result.error = error;
    }
    m_file.reset(); // removes the new file unless it is in place
    m_running = false;
    emit finished();
}

JetImportResult JetImportProcess::tables(const QString& source)
{
    JetImportProcess job;
    // The list only spares a question: a helper that does not answer soon is not waited for.
    job.setStallLimit(qMin(job.m_stallLimitMs, kListingLimitMs));
    QEventLoop loop;
    connect(&job, &JetImportProcess::finished, &loop, &QEventLoop::quit);
    job.startListing(source);
    // Blocks in a nested event loop until finished(); the queued start errors keep finished() from
    // coming before exec().
    loop.exec();
    return job.result();
}

JetImportResult JetImportProcess::run(const QString& source, const QString& target, bool overwrite, int stallLimitMs)
{
    JetImportProcess job;
    // A limit of zero or less keeps the one from the environment or the default.
    if (stallLimitMs > 0)
        job.setStallLimit(stallLimitMs);
    QEventLoop loop;
    connect(&job, &JetImportProcess::finished, &loop, &QEventLoop::quit);
    job.start(source, target, overwrite);
    loop.exec();
    return job.result();
}

int jetImportHelperMain(int argc, char** argv)
{
    // A wrong count exits 2 before any report, which the parent reads as a damaged file.
    if (argc != 3) {
        std::fprintf(stderr, "usage: klang-jetimport <Jet file> <new file> | --tabellen <Jet file>\n");
        return 2;
    }
    const bool listing = qstrcmp(argv[1], "--tabellen") == 0;
    // The report has a descriptor of its own; whatever libmdb prints goes to stderr.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    // Failing either step exits 3 before "started" is written.
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 3;
    // Lets the parent tell a helper that ran and exited 127 from one the system could not run.
    writeLine(out, "started");
    JetImportOptions options;
    // The end phase reports from a thread of its own.
    auto writing = std::make_shared<std::mutex>();
    options.progress = [out, writing](const JetImportProgress& p) {
        const std::lock_guard lock(*writing);
        if (p.finishing)
            return writeLine(out, "finishing");
        writeLine(out, "progress\t" + QByteArray::number(p.tableIndex) + '\t' + QByteArray::number(p.tableCount) + '\t'
                           + QByteArray::number(p.row) + '\t' + QByteArray::number(p.rows) + '\t' + field(p.table));
    };
    bool set = false;
    // The beat the parent set, so progress arrives well within its stall limit; zero or unset
    // keeps the options' default.
    const int beat = qEnvironmentVariableIntValue("KLANGTRUHE_JETIMPORT_BEAT_MS", &set);
    if (set && beat > 0)
        options.beatMs = beat;
    options.slowFinishMs = qEnvironmentVariableIntValue("KLANGTRUHE_JETIMPORT_SLOW_FINISH_MS");
    JetImportResult r;
    try {
        if (listing) {
            r.tables = jetTables(QFile::decodeName(argv[2]), &r.error);
            r.ok = !r.error.isError();
        } else {
            r = writeJetCopy(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]), options);
        }
    } catch (const std::bad_alloc&) {
        // After an exception nothing partial is reported: tables, counts and notes go with the
        // result.
        r = {};
        r.error = outOfMemoryJetImport();
    } catch (const std::system_error& e) {
        // A thread that cannot start (its stack is refused under a limit of the address space)
        // or another resource the system refuses: no word about the file.
        r = {};
        const std::error_condition why = e.code().default_error_condition();
        // not_enough_memory and resource_unavailable_try_again are reported as lack of memory;
        // other system errors carry their own text.
        r.error = why == std::errc::not_enough_memory || why == std::errc::resource_unavailable_try_again
                      ? outOfMemoryJetImport()
                      : DbError{errors::kGeneral,
                                QStringLiteral("Die Umwandlung scheiterte an einem Fehler des Systems (%1). Die "
                                               "Access-Datenbank wurde nicht verändert; es wurde keine neue Datei "
                                               "angelegt.")
                                    .arg(QString::fromLocal8Bit(e.what()))};
    }
    // value(i) gives 0 where rowCounts is shorter than tables, as for a listing, which fills only
    // tables.
    for (qsizetype i = 0; i < r.tables.size(); ++i)
        writeLine(out, "table\t" + QByteArray::number(r.rowCounts.value(i)) + '\t' + field(r.tables[i]));
    for (const QString& left : r.leftOut)
        writeLine(out, "left\t" + field(left));
    for (const QString& note : r.notes)
        writeLine(out, "note\t" + field(note));
    // The final line comes last, after every table, omission and note, since the parent ignores
    // lines after it.
    writeLine(out, r.ok ? QByteArray("ok")
                        : "error\t" + QByteArray::number(r.error.number) + '\t' + field(r.error.description));
    // The status is 0 for an error too, since the parent treats any non-zero status as a damaged
    // file.
    return 0;
}

} // namespace klang::jet
