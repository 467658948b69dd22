#pragma once

#include "platform/dataset/packedrecord.h"

namespace dataset {

// The record PackedRecord's QVariant constructor makes of these values, built through its
// inputs: the texts encoded into one reused buffer and the record written in one piece, where
// the constructor allocates for every text and regrows its payload. A row posted or appended
// by an import of thousands of rows pays that for each.
PackedRecord packedValues(const QVector<QVariant> &values);

} // namespace dataset
