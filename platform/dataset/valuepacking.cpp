#include "platform/dataset/valuepacking.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <vector>

namespace dataset {
namespace {

// A text the encoder writes exactly as QString::toUtf8 does: one without surrogates (a lone
// one is where encoders may differ).
bool hasSurrogates(QStringView text)
{
    for (const QChar unit : text)
        if (unit.isSurrogate())
            return true;
    return false;
}

} // namespace

PackedRecord packedValues(const QVector<QVariant> &values)
{
    const qsizetype count = values.size();
    // Where each text lies in the buffer; the inputs point into it once it is complete.
    struct Slot
    {
        qsizetype offset = -1;
        qsizetype length = 0;
    };
    thread_local std::vector<char> buffer;
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QVarLengthArray<Slot, 64> placed(count);
    qsizetype used = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &value = values[i];
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString &text = *static_cast<const QString *>(value.constData());
        if (hasSurrogates(text))
            continue;
        const qsizetype space = encoder.requiredSpace(text.size());
        if (qsizetype(buffer.size()) < used + space)
            buffer.resize(size_t(std::max(used + space, qsizetype(buffer.size()) * 2)));
        const qsizetype length
            = encoder.appendToBuffer(buffer.data() + used, text) - (buffer.data() + used);
        placed[i] = { used, length };
        used += length;
    }
    QVarLengthArray<PackedRecord::Input, 64> inputs(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &value = values[i];
        if (!value.isValid() || value.isNull())
            inputs[i] = PackedRecord::Input();
        else if (placed[i].offset >= 0)
            inputs[i] = PackedRecord::Input::text(
                buffer.data() + placed[i].offset, int(placed[i].length));
        else if (value.typeId() == QMetaType::LongLong)
            inputs[i] = PackedRecord::Input::number(value.toLongLong());
        else if (value.typeId() == QMetaType::Int)
            inputs[i] = PackedRecord::Input::number(value.toInt());
        else
            inputs[i] = PackedRecord::Input::of(value);
    }
    return PackedRecord(inputs.constData(), int(count));
}

} // namespace dataset
