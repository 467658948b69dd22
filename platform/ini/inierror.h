#pragma once

#include <stdexcept>

// Every failure of the INI layer: a file that cannot be read for a change or cannot be
// written, and a name or value that cannot be stored. what() says which file and why,
// in words the caller can show or log.
class IniError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
