#!/usr/bin/env python3
"""Reads exported mail back as the desktop's tools do and prints it as JSON.

  read_mail.py mbox FILE      Python's mailbox.mbox
  read_mail.py maildir DIR    Python's mailbox.Maildir (with the folder each came from)
  read_mail.py html DIR       html.parser over index.html and every page it links
"""
import email.header
import html.parser
import json
import mailbox
import os
import re
import sys
import urllib.parse


def text(value):
    return str(email.header.make_header(email.header.decode_header(value))) if value else None


def message_json(m):
    body = m.get_payload(decode=True).decode(m.get_content_charset() or "ascii")
    return {
        "from": text(m["From"]),
        "to": text(m["To"]),
        "subject": text(m["Subject"]),
        "date": m["Date"],
        "messageId": m["Message-ID"],
        "inReplyTo": m["In-Reply-To"],
        "contentType": m.get_content_type(),
        "charset": m.get_content_charset(),
        "headers": [[k, text(v)] for k, v in m.items()],
        "body": body,
    }


def mboxrd_unquoted(body):
    """mboxrd, which Python's mbox does not undo: one '>' less on a quoted From line."""
    return re.sub(r"(?m)^>(>*From )", r"\1", body)


def read_mbox(path):
    box = mailbox.mbox(path, create=False)
    out = []
    for m in box:
        j = message_json(m)
        j["body"] = mboxrd_unquoted(j["body"])
        j["fromLine"] = m.get_from()
        j["flags"] = m.get_flags()
        out.append(j)
    return out


def read_maildir(path):
    box = mailbox.Maildir(path, factory=None, create=False)
    out = []
    for key in box.keys():
        m = box[key]
        j = message_json(m)
        j["subdir"] = m.get_subdir()
        j["flags"] = m.get_flags()
        j["key"] = key
        out.append(j)
    # The order of the folder file, by the number the export gave each.
    out.sort(key=lambda j: int(j["key"].split(".K")[1].split("_")[0]))
    return out


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.articles, self.texts = [], [], [], []
        self.in_article = 0

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.append(a["id"])
        if tag == "article":
            self.articles.append(a.get("id"))
            self.texts.append("")
            self.in_article += 1
        if tag == "a" and "href" in a:
            self.links.append(a["href"])

    def handle_endtag(self, tag):
        if tag == "article":
            self.in_article -= 1

    def handle_data(self, data):
        if self.in_article:
            self.texts[-1] += data


def read_html(directory):
    pages, todo, broken = {}, ["index.html"], []
    while todo:
        name = todo.pop()
        if name in pages:
            continue
        p = Page()
        with open(os.path.join(directory, name), encoding="utf-8") as f:
            p.feed(f.read())
        pages[name] = p
        for link in p.links:
            target = urllib.parse.urlparse(link)
            page = target.path or name
            if not os.path.exists(os.path.join(directory, page)):
                broken.append(name + " -> " + link)
            elif page not in pages:
                todo.append(page)
    for name, p in pages.items():
        for link in p.links:
            target = urllib.parse.urlparse(link)
            if target.fragment and target.fragment not in pages[target.path or name].ids:
                broken.append(name + " -> " + link)
    return {
        "pages": sorted(pages),
        "broken": broken,
        "articles": {n: p.articles for n, p in pages.items()},
        "texts": {n: p.texts for n, p in pages.items()},
    }


def summary(messages):
    """For big folders: how many, and the numbers and bodies they hold."""
    numbers = [int(m["headers"] and dict(m["headers"]).get("X-QWK-Number", "0")) for m in messages]
    return {"count": len(messages), "distinctNumbers": len(set(numbers)),
            "lowest": min(numbers, default=0), "highest": max(numbers, default=0),
            "bodiesNamingTheirNumber": sum(1 for n, m in zip(numbers, messages)
                                           if f"message {n} " in m["body"])}


def html_summary(directory):
    h = read_html(directory)
    ids = [a for page in h["articles"].values() for a in page]
    return {"articles": len(ids), "distinct": len(set(ids)), "broken": h["broken"][:10],
            "pages": len(h["pages"])}


kind, path = sys.argv[1], sys.argv[2]
reader = {"mbox": read_mbox, "maildir": read_maildir, "html": read_html,
          "mbox-summary": lambda p: summary(read_mbox(p)),
          "maildir-summary": lambda p: summary(read_maildir(p)),
          "html-summary": html_summary}[kind]
json.dump(reader(path), sys.stdout, ensure_ascii=False)
