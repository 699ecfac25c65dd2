#!/usr/bin/env python3
"""Folds the Slovenian texts of other Qt translation files into the per-library files.

    cmake --build build --target update_translations    # lupdate: every text of the code is listed
    python3 tools/fold-translations.py translations/OLD_sl.ts [...]
    cmake --build build --target update_translations    # lupdate writes the files in its own form again

Every message of translations/vexa_core_sl.ts and translations/vexa_ui_sl.ts that lupdate left unfinished
(without a translation, or with its own guess) takes its translation from the given files: the same context and source text first, else the same source text
in any context when all of them agree (a text whose context changed keeps its translation). Messages that
are already translated are left alone. Prints what was filled in and what is still open.
"""

import sys
import xml.etree.ElementTree as ET
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LIBRARY_FILES = [ROOT / "translations" / "vexa_core_sl.ts", ROOT / "translations" / "vexa_ui_sl.ts"]


def messages(root):
    for context in root.findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            yield name, message


def value(tr):
    """The text of a translation, or the tuple of its plural forms; None when it is empty or a form is."""
    if tr is None:
        return None
    forms = tr.findall("numerusform")
    if forms:
        texts = tuple(f.text or "" for f in forms)
        return texts if all(texts) else None
    return tr.text or None


def translated(message):
    tr = message.find("translation")
    if tr is None or tr.get("type") in ("unfinished", "vanished", "obsolete"):
        return None
    return value(tr)


def put(tr, text):
    if isinstance(text, tuple):
        for form in tr.findall("numerusform"):
            tr.remove(form)
        tr.text = None
        for form in text:
            ET.SubElement(tr, "numerusform").text = form
    else:
        tr.text = text


def read_known(paths):
    by_context = {}
    by_source = defaultdict(set)
    for path in paths:
        for context, message in messages(ET.parse(path).getroot()):
            text = translated(message) or value(message.find("translation"))
            if not text:
                continue
            source = message.findtext("source")
            # A comment tells two messages of one source text apart ("Columns" of a tab and of an index).
            source = (source, message.findtext("comment"))
            by_context[(context, source)] = text
            by_source[source].add(text)
    return by_context, by_source


def fold(library, by_context, by_source):
    tree = ET.parse(library)
    filled, still_open = 0, []
    for context, message in messages(tree.getroot()):
        tr = message.find("translation")
        # lupdate marks its own guesses (the same text elsewhere in the file) unfinished too; they are
        # confirmed or replaced like an empty one.
        if tr is None or tr.get("type") != "unfinished":
            continue
        source = (message.findtext("source"), message.findtext("comment"))
        text = by_context.get((context, source))
        if text is None and len(by_source.get(source, ())) == 1:
            text = next(iter(by_source[source]))
        if text is None:
            still_open.append(f"{context}: {source[0]}")
            continue
        put(tr, text)
        del tr.attrib["type"]
        filled += 1
    tree.write(library, encoding="utf-8", xml_declaration=True)
    # lupdate's header; its next run also restores its own escaping of the texts.
    body = library.read_text(encoding="utf-8").split("\n", 1)[1]
    library.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body, encoding="utf-8")
    return filled, still_open


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    by_context, by_source = read_known([Path(p) for p in argv[1:]])
    for library in LIBRARY_FILES:
        filled, still_open = fold(library, by_context, by_source)
        print(f"{library.name}: {filled} filled in, {len(still_open)} still without a translation")
        for line in still_open:
            print(f"    {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
