#pragma once

#include <QString>

// Python readers that print a workbook as JSON: a list of sheets, each
// {"name": ..., "rows": [[{"v": value, "t": type, "f": number format, "h": alignment}]]}.
namespace sheettest {

inline const QString openpyxlReader = QStringLiteral(R"(
import sys, json, openpyxl
from openpyxl.utils.escape import unescape
wb = openpyxl.load_workbook(sys.argv[1])
out = []
# Texts keep control characters as _xHHHH_ escapes, which spreadsheet programs resolve
# and this reader leaves alone.
text = lambda v: unescape(v) if isinstance(v, str) else v
for ws in wb.worksheets:
    rows = [[{"v": text(c.value), "t": c.data_type, "f": c.number_format,
              "h": c.alignment.horizontal} for c in row] for row in ws.iter_rows()]
    out.append({"name": ws.title, "rows": rows})
print(json.dumps(out))
)");

// xlrd types: 0 empty, 1 text, 2 number; alignment 0 general, 1 left, 2 centre, 3 right.
inline const QString xlrdReader = QStringLiteral(R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            row.append({"v": cell.value, "t": cell.ctype,
                        "f": book.format_map[xf.format_key].format_str,
                        "h": xf.alignment.hor_align})
        rows.append(row)
    out.append({"name": sh.name, "rows": rows})
print(json.dumps(out))
)");

// Only the size of each sheet and its last row, for large workbooks.
inline const QString xlrdSummary = QStringLiteral(R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], on_demand=True)
out = []
for i in range(book.nsheets):
    sh = book.sheet_by_index(i)
    out.append({"name": sh.name, "rows": sh.nrows, "columns": sh.ncols,
                "last": [sh.cell_value(sh.nrows - 1, c) for c in range(sh.ncols)]})
print(json.dumps(out))
)");

} // namespace sheettest
