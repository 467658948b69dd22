#pragma once

// The client's version, sent with the sign-in and compared with the latest version; the
// upgrader installs nothing older.
inline constexpr char kClientVersion[] = "1.25.0918.01";
