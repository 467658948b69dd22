#pragma once

class ClientDataSet;

// 受理 of the order windows: every line's supplied quantity (ghs) becomes its ordered one
// (cls), overwriting what was typed before; the cursor ends on the first line.
void supplyAsOrdered(ClientDataSet &lines);
