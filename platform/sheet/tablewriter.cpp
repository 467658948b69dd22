#include "platform/sheet/tablewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace sheet {

QString writeFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("无法写入文件【%1】：%2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString reserveFile(const QString &prefix, const QString &suffix, QString *reason)
{
    // Not QTemporaryFile: it makes the file private to its owner, and the rename would
    // hand that on to the export.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate
            = prefix + QString::number(QRandomGenerator::global()->generate(), 36) + suffix;
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!QFile::exists(candidate)) {
            *reason = file.errorString();
            return QString();
        }
    }
    *reason = QStringLiteral("无法建立临时文件");
    return QString();
}

TableWriter::TableWriter(QString fileName)
    : m_fileName(std::move(fileName))
{ }

// Derived writers release their own handles in their destructors (a virtual call from here
// would no longer reach them); what is left is the temporary file.
TableWriter::~TableWriter()
{
    removeTemporary();
}

bool TableWriter::begin(const QList<Column> &columns)
{
    if (m_state != State::Idle)
        return fail(QStringLiteral("begin() called twice"));
    m_columns = columns;
    const QFileInfo target(m_fileName);
    // The temporary file sits in the target folder so that the final rename stays on one
    // file system and cannot half-copy.
    QString reason;
    m_temporaryPath = reserveFile(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("."),
        QStringLiteral(".part") + temporarySuffix(), &reason);
    if (m_temporaryPath.isEmpty()) {
        m_state = State::Failed;
        m_error = writeFailure(m_fileName, reason);
        return false;
    }
    m_state = State::Writing;
    return open(m_temporaryPath);
}

bool TableWriter::addRow(const Row &cells)
{
    if (m_state != State::Writing)
        return m_state == State::Failed ? false
                                        : fail(QStringLiteral("addRow() outside begin()/finish()"));
    if (cells.size() == m_columns.size())
        return writeRow(cells);
    m_padded = cells.mid(0, m_columns.size());
    while (m_padded.size() < m_columns.size())
        m_padded.append(QVariant());
    return writeRow(m_padded);
}

bool TableWriter::finish()
{
    if (m_state != State::Writing)
        return m_state == State::Failed ? false : fail(QStringLiteral("finish() without begin()"));
    if (!close())
        return false;
    std::error_code error;
    // std::filesystem::rename replaces an existing target on every platform (QFile::rename
    // refuses to), so the old file stays intact until the new one is complete.
    std::filesystem::rename(std::filesystem::path(m_temporaryPath.toStdU16String()),
        std::filesystem::path(m_fileName.toStdU16String()), error);
    if (error) {
        m_state = State::Failed;
        m_error = writeFailure(m_fileName, QString::fromLocal8Bit(error.message()));
        removeTemporary();
        return false;
    }
    m_temporaryPath.clear();
    m_state = State::Done;
    return true;
}

bool TableWriter::fail(const QString &message)
{
    if (m_state == State::Failed)
        return false;
    const bool wasWriting = m_state == State::Writing;
    m_state = State::Failed;
    m_error = message;
    if (wasWriting)
        discard();
    removeTemporary();
    return false;
}

void TableWriter::removeTemporary()
{
    if (m_temporaryPath.isEmpty())
        return;
    QFile::remove(m_temporaryPath);
    m_temporaryPath.clear();
}

} // namespace sheet
