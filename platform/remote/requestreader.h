#pragma once

// The server's reading of a request message. A large apply is mostly rows, and building them
// first as a CBOR tree and then as values cost more than applying them: here every entry of
// the message is parsed as a tree but "requests", whose bytes are read straight into apply
// requests, and only when the request is an apply. What it accepts, what it answers for it
// and the error of what it refuses are those of parseMessage() followed by
// decodeApplyRequest(): whatever the direct reading does not know for certain (an unusual
// form, a value it has no fast way for, a fault) is read again through the tree.

#include "platform/remote/datapacket.h"

#include <QByteArray>
#include <QCborMap>

namespace wire {

class RequestMessage
{
public:
    // An inflated message whose data items were counted (checkedMessageBytes()). Throws
    // FrameError as parseMessage() does.
    explicit RequestMessage(const QByteArray &cbor);
    // A message already parsed as a tree.
    explicit RequestMessage(QCborMap entries);

    // The entries of the message; read from bytes, "requests" is there as a null.
    const QCborMap &entries() const { return m_entries; }
    // The apply requests of "requests". Throws FrameError for a missing or malformed one.
    QVector<ApplyRequest> applyRequests() const;

private:
    QCborMap m_entries;
    QByteArray m_cbor;
    qsizetype m_requestsBegin = -1; // the bytes of the value of "requests" in m_cbor
    qsizetype m_requestsEnd = -1;
};

} // namespace wire
