#pragma once

#include <QString>

// The operator's rights string: character n (from 1) is right n. Every position is always
// tested the same way, one of two ways; a position beyond the end of the string reads as an
// empty character.
enum class RightTest {
    NeedsOne, // only the character "1" allows
    RefusedByZero, // only the character "0" refuses; empty or any other character allows
};

inline constexpr int kRightPositionCount = 17;

// The way position 1..17 is tested; positions outside that range are tested as needs 1.
RightTest rightTestOf(int position);

// Whether the rights string allows right `position`, by that position's test.
bool rightAllows(const QString &rights, int position);

// "你无权执行该操作，请与管理员联系！", shown under the title "警告" for every refusal.
QString noRightMessage();

// The signed-in operator's right: true when allowed, else the refusal box and false.
bool checkOperatorRight(int position);
