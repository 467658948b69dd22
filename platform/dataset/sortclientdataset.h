#pragma once

#include <QString>

class ClientDataSet;

// The grid title click: orders an open dataset ascending on the field, the next call on
// the same field descending (by an index named "i" + the field), the call after that
// ascending again; another field always starts ascending. The index name is accepted and
// not used. Ends on the first record; does nothing while the dataset is closed.
void SortClientDataSet(ClientDataSet &dataSet, const QString &indexName, const QString &fieldName);
