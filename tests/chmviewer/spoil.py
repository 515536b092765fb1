#!/usr/bin/python3
"""Spoils the two CHM files of run.sh in place, to see that its checks fail when
the viewer shows something wrong:  PAGORA_CHMVIEWER_SPOIL=WAY bash run.sh ...

  contents   the book loses its Contents.hhc (its directory entry renamed)
  truncate   both files cut to half their length
  text       the book's page text "BW-301" becomes "BW-3O1" (what the search reads)
  title      the book's second Contents entry is titled 玻璃杯目录, not 玻璃瓶目录
  encoding   the book's second Contents title is UTF-8 (玻璃瓶 and a blank), not GB18030
  order      the book's first two Contents entries swap titles
  start      the page loses its start page (its directory entry renamed)

usage: spoil.py WAY PAGE.chm BOOK.chm
"""

import sys


def gb(text):
    return text.encode("gb18030")


def replace(path, old, new, count=1):
    data = open(path, "rb").read()
    found = data.count(old)
    if found != count:
        sys.exit("spoil.py: %r is in %s %d times, not %d" % (old, path, found, count))
    if len(old) != len(new):
        sys.exit("spoil.py: a replacement must keep the length")
    open(path, "wb").write(data.replace(old, new))


def main():
    way, page, book = sys.argv[1:4]
    name = b'<param name="Name" value="'
    if way == "contents":
        replace(book, b"/Contents.hhc", b"/Contents.hhx")
    elif way == "truncate":
        for path in (page, book):
            data = open(path, "rb").read()
            open(path, "wb").write(data[:len(data) // 2])
    elif way == "text":
        replace(book, b"BW-301", b"BW-3O1")
    elif way == "title":
        replace(book, name + gb("玻璃瓶目录"), name + gb("玻璃杯目录"))
    elif way == "encoding":
        replace(book, name + gb("玻璃瓶目录"), name + "玻璃瓶 ".encode("utf-8"))
    elif way == "order":
        replace(book, name + gb("保温杯目录"), name + gb("@@@@@@@@@@"))
        replace(book, name + gb("玻璃瓶目录"), name + gb("保温杯目录"))
        replace(book, name + gb("@@@@@@@@@@"), name + gb("玻璃瓶目录"))
    elif way == "start":
        replace(page, b"/tmpfile.htm", b"/tmpfile.htx")
    else:
        sys.exit("spoil.py: unknown way %r" % way)


if __name__ == "__main__":
    main()
