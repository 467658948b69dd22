"""What the demo's file servers serve, read from the demo database.

Shared by seed-demo-files and demo-parameters. The database is only read; its text columns
use the server's own collation, which a plain select never compares with but SQLite still
wants to know, so a stand-in of it is registered.
"""
import sqlite3

# The claim photos' folder on the HTTP server, as the claim photo window builds it.
PHOTO_FOLDER = ("xev", "zhaopian", "gzd")
# The claim application photos' folder, and the demo's video storage (its VideoStorage setting).
APPLICATION_PHOTO_FOLDER = ("xev", "zhaopian", "fkd")
VIDEO_FOLDER = ("video",)
# The client trims what it reads from the database of characters up to the blank only.
_BLANKS = "".join(chr(c) for c in range(33))


def trim(text):
    return (text or "").strip(_BLANKS)


def _gbk_order(a, b):
    a = a.rstrip(" ").encode("gbk", "replace").lower()
    b = b.rstrip(" ").encode("gbk", "replace").lower()
    return (a > b) - (a < b)


def connect(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    db.create_collation("gbk", _gbk_order)
    return db


def parameter(db, code):
    row = db.execute("select mc from cssz where bh = ?", (code,)).fetchone()
    return trim(row[0]) if row else ""


def safe_part(text):
    """A name taken from the database as one path part, or None when it cannot be one."""
    text = trim(text)
    if not text or text in (".", "..") or any(c in text for c in "/\\\0:"):
        return None
    return text


def safe_parts(path):
    """A slash-separated path from the database as its parts, or None."""
    parts = [p for p in trim(path).replace("\\", "/").split("/") if p]
    checked = [safe_part(p) for p in parts]
    if not checked or None in checked:
        return None
    return checked


def background_picture(db):
    """The background picture's path below the HTTP root (parameter 90), or None."""
    return safe_parts(parameter(db, "90"))


def _document_photos(db, query, folder):
    """The path parts of every photo that the rows of the query name: each row gives a
    document number or date (its first six characters are the month folder), the station and
    the photo names."""
    photos = []
    for row in db.execute(query):
        month = safe_part(trim(row[0])[:6])
        station = safe_part(row[1])
        if month is None or station is None:
            continue
        for name in row[2:]:
            name = safe_part(name)
            if name is not None:
                photos.append(list(folder) + [month, station, name])
    return photos


def claim_photos(db):
    """The path parts of every photo that a claim's url1 to url8 name."""
    columns = ", ".join("url%d" % n for n in range(1, 9))
    return _document_photos(
        db, "select sqdh, fwzh, %s from gzd order by sqdh, fwzh" % columns, PHOTO_FOLDER)


def claim_application_photos(db):
    """The path parts of every photo that a claim application report's url1 to url8 name,
    below the month of its application date."""
    columns = ", ".join("url%d" % n for n in range(1, 9))
    return _document_photos(
        db, "select rq, fwzh, %s from fkd order by sqdh, fwzh" % columns,
        APPLICATION_PHOTO_FOLDER)


def claim_application_videos(db):
    """The path parts of every video key of the claim application reports; full addresses
    ("https" in them) are not the demo's to serve."""
    videos = []
    columns = ", ".join("spurl%d" % n for n in range(1, 6))
    for row in db.execute("select %s from fkd order by fwzh, sqdh" % columns):
        for key in row:
            if key and "https" not in key:
                parts = safe_parts(key)
                if parts is not None:
                    videos.append(list(VIDEO_FOLDER) + parts)
    return videos


def early_return_photos(db):
    """The path parts of every photo that an early return's url1 to url4 name, below the photo
    root (parameter zp) as the document photo download builds them."""
    root = safe_parts(parameter(db, "zp"))
    if root is None:
        return []
    return _document_photos(
        db, "select sqdh, fwzh, url1, url2, url3, url4 from tqfj order by sqdh, fwzh",
        root + ["tqfj"])


def transfer_photos(db):
    """The path parts of every photo that a special-market transfer's url1 to url4 name,
    below the photo root (parameter zp) as the document photo download builds them."""
    root = safe_parts(parameter(db, "zp"))
    if root is None:
        return []
    return _document_photos(
        db, "select zyh, fwzh, url1, url2, url3, url4 from tsscxqdb order by zyh, fwzh",
        root + ["tsscxqdb"])


def message_attachments(db):
    """The path parts of the online messages' attachments."""
    attachments = []
    for (url,) in db.execute("select url from ywxx order by bh"):
        parts = safe_parts(url)
        if parts is not None:
            attachments.append(parts)
    return attachments


def notice_attachments(db):
    """The path parts of the notices' attachments (url and url1 to url4)."""
    attachments = []
    for row in db.execute("select url, url1, url2, url3, url4 from tzggml order by bh"):
        for url in row:
            parts = safe_parts(url or "")
            if parts is not None:
                attachments.append(parts)
    return attachments


def _attachments(db, query):
    """The path parts of the attachment names the query selects, as the FTP server stores them."""
    attachments = []
    for (name,) in db.execute(query):
        parts = safe_parts(name or "")
        if parts is not None:
            attachments.append(parts)
    return attachments


def appeal_attachments(db):
    """The claim appeals' attachments (fjlj)."""
    return _attachments(db, "select fjlj from bjcspss order by ssdh")


def repair_case_attachments(db):
    """The repair cases' attached documents (url)."""
    return _attachments(db, "select url from gzal order by bh")


def part_pictures(db):
    """The path parts of the parts' pictures: the picture folder (parameter PI) and the name."""
    folder = safe_parts(parameter(db, "PI"))
    if folder is None:
        return []
    pictures = []
    for (name,) in db.execute("select wjm from bzk order by clh"):
        name = safe_part(name)
        if name is not None:
            pictures.append(folder + [name])
    return pictures


def packing_instructions(db):
    """The path parts of the packing instruction documents the packaging data name (guideURL,
    a path from the HTTP server's root); paths the client would refuse are left out."""
    documents = []
    for (path,) in db.execute("select distinct guideURL from bzxxpt order by guideURL"):
        if not (path or "").startswith("/"):
            continue
        parts = safe_parts(path)
        if parts is not None:
            documents.append(parts)
    return documents
