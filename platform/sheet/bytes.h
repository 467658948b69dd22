#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>

// Little-endian appends and patches for the binary formats.
namespace sheet::bytes {

inline void u8(QByteArray &out, std::uint8_t value)
{
    out.append(char(value));
}

inline void u16(QByteArray &out, std::uint16_t value)
{
    const std::uint16_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

inline void u32(QByteArray &out, std::uint32_t value)
{
    const std::uint32_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

inline void u64(QByteArray &out, std::uint64_t value)
{
    const std::uint64_t le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 8);
}

inline void f64(QByteArray &out, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    u64(out, bits);
}

inline void patch16(QByteArray &out, qsizetype at, std::uint16_t value)
{
    qToLittleEndian(value, out.data() + at);
}

inline void patch32(QByteArray &out, qsizetype at, std::uint32_t value)
{
    qToLittleEndian(value, out.data() + at);
}

} // namespace sheet::bytes
