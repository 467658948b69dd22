#pragma once

#include <QDialog>

class ClientDataSet;
class PhotoFrames;
class Tdm;

// The photo windows "照片浏览" of the claim application and market-quality reports: the
// eight photo frames, filled once the window is on screen (a download runs the transfer
// window modally over it). What the filling throws goes to the application-wide error
// handling; the frames not filled yet stay empty.
class PhotoBrowser : public QDialog
{
    Q_OBJECT

public:
    ~PhotoBrowser() override;
    PhotoFrames *frames() const { return m_frames; }

public slots:
    virtual void imgshow() = 0;

protected:
    explicit PhotoBrowser(QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    PhotoFrames *m_frames;
};

// The pictures pic, pic1 ... pic7 of the current row of a dataset, frame by frame: a JPEG
// as it is, else a bitmap taken into a JPEG; a field that holds no picture leaves its frame
// empty, one that is neither stops the filling.
class StoredPhotoBrowser : public PhotoBrowser
{
    Q_OBJECT

public:
    void imgshow() override;

protected:
    StoredPhotoBrowser(ClientDataSet &pictures, QWidget *parent);

private:
    ClientDataSet &m_pictures;
};

// The stored photos of the current claim application report, from the data module's
// CDS_zlxxp.
class Tpic1f : public StoredPhotoBrowser
{
    Q_OBJECT

public:
    explicit Tpic1f(Tdm &dm, QWidget *parent = nullptr);
};

// The stored photos of the current market-quality report, from the data module's
// CDS_pzbgp.
class Tpic2f : public StoredPhotoBrowser
{
    Q_OBJECT

public:
    explicit Tpic2f(Tdm &dm, QWidget *parent = nullptr);
};

// The photos of the current claim application report on the HTTP file server, named in
// url1 ... url8 of photoNames; station, number and application date from the data module's
// CDS_zlxx. A photo that passes the picture check in the report's cache folder shows from
// there, any other is downloaded first; one that still fails stays empty without a message.
class Tpic3f : public PhotoBrowser
{
    Q_OBJECT

public:
    Tpic3f(Tdm &dm, ClientDataSet &photoNames, QWidget *parent = nullptr);
    void imgshow() override;

private:
    Tdm &m_dm;
    ClientDataSet &m_photoNames;
};
