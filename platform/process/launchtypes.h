#pragma once

#include <QString>
#include <QStringList>

// What a caller asks when it starts another program, and what it gets back. The same
// requests go to the real launcher and to the recording one of the tests.

struct ProgramStart
{
    // A path, or a bare name looked up on the search path. Never a command line: the
    // program gets exactly these arguments, one each, whatever blanks or quotes they hold.
    QString program;
    QStringList arguments;
    // Empty: the caller's current folder.
    QString workingFolder;
};

struct ProgramRun
{
    ProgramStart start;
    // Milliseconds; 0 waits until the program ends. A program still running after the
    // time-out is stopped.
    int timeoutMs = 0;
};

enum class LaunchError {
    None,
    ProgramMissing, // no such file, or a bare name not on the search path
    NotExecutable, // the file exists but may not be run
    StartFailed, // the system refused to start it
    TimedOut, // a program waited for ran past its time-out and was stopped
    Crashed, // a program waited for ended by a signal or a crash
    AddressRefused, // not an http or https address with a host, nor a local file
    DocumentMissing, // a local document that does not exist
    OpenFailed, // the desktop found no program for the document or address
};

struct LaunchResult
{
    LaunchError error = LaunchError::None;
    // Empty on success; otherwise why, naming the program, document or address.
    QString message;
    qint64 processId = 0; // detached starts, when the system tells it
    int exitCode = 0; // programs waited for; 0 when they did not end normally
    bool ok() const { return error == LaunchError::None; }
};
