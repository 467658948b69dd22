#include "claims/claimphotowindows.h"

#include "core/connection/datamodule.h"
#include "platform/dataset/clientdataset.h"

Tspzpf::Tspzpf(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setWindowTitle(QStringLiteral("索赔照片"));
}

Tspzpf::~Tspzpf() = default;

Tspzp2f::Tspzp2f(Tdm &dm, ClientDataSet &photoNames, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_photoNames(photoNames)
{
    setWindowTitle(QStringLiteral("索赔照片"));
}

Tspzp2f::~Tspzp2f() = default;
