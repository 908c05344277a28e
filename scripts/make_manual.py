#!/usr/bin/env python3
"""Writes the HTML manual shipped with the program from the user documentation in docs/.

    make_manual.py OUTPUT.html DOC.md...

Knows the Markdown the documents use: headings, paragraphs, lists, fenced code, tables,
inline code, emphasis and links (links between the documents become anchors)."""
import html
import os
import re
import sys


def inline(text):
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
            continue
        part = html.escape(part, quote=False)
        part = re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", part)
        part = re.sub(r"(?<![\w*])\*([^*]+)\*(?!\w)", r"<em>\1</em>", part)

        def link(m):
            target = m.group(2)
            if target.endswith(".md") and "/" not in target.strip("./"):
                target = "#" + os.path.splitext(os.path.basename(target))[0]
            elif target.startswith("docs/") and target.endswith(".md"):
                target = "#" + os.path.splitext(os.path.basename(target))[0]
            return '<a href="%s">%s</a>' % (html.escape(target), m.group(1))

        part = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", link, part)
        out.append(part)
    return "".join(out)


def convert(markdown, anchor):
    lines = markdown.splitlines()
    out = ['<section id="%s">' % anchor]
    i = 0
    paragraph = []

    def flush():
        if paragraph:
            out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()

    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            flush()
            i += 1
            code = []
            while i < len(lines) and not lines[i].startswith("```"):
                code.append(lines[i])
                i += 1
            out.append("<pre><code>" + html.escape("\n".join(code)) + "</code></pre>")
        elif re.match(r"#{1,6} ", line):
            flush()
            level = len(line) - len(line.lstrip("#"))
            out.append("<h%d>%s</h%d>" % (min(level + 1, 6), inline(line[level + 1:].strip()), min(level + 1, 6)))
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
                if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                    rows.append(cells)
                i += 1
            i -= 1
            out.append("<table>")
            for n, cells in enumerate(rows):
                tag = "th" if n == 0 else "td"
                out.append("<tr>" + "".join("<%s>%s</%s>" % (tag, inline(c), tag) for c in cells) + "</tr>")
            out.append("</table>")
        elif re.match(r"\s*([-*]|\d+\.) ", line):
            flush()
            ordered = bool(re.match(r"\s*\d+\.", line))
            out.append("<ol>" if ordered else "<ul>")
            while i < len(lines) and re.match(r"\s*([-*]|\d+\.) ", lines[i]):
                item = re.sub(r"^\s*([-*]|\d+\.) ", "", lines[i])
                while i + 1 < len(lines) and lines[i + 1].startswith("  ") and not re.match(r"\s*([-*]|\d+\.) ", lines[i + 1]):
                    i += 1
                    item += " " + lines[i].strip()
                out.append("<li>" + inline(item) + "</li>")
                i += 1
            i -= 1
            out.append("</ol>" if ordered else "</ul>")
        elif not line.strip():
            flush()
        else:
            paragraph.append(line.strip())
        i += 1
    flush()
    out.append("</section>")
    return "\n".join(out)


def main():
    output, documents = sys.argv[1], sys.argv[2:]
    body = []
    contents = []
    for path in documents:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        anchor = os.path.splitext(os.path.basename(path))[0]
        title = next((l[2:].strip() for l in text.splitlines() if l.startswith("# ")), anchor)
        contents.append('<li><a href="#%s">%s</a></li>' % (anchor, html.escape(title)))
        body.append(convert(text, anchor))
    page = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Tessaly manual</title>
<style>body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em;line-height:1.45}
code,pre{background:#f3f3f3}pre{padding:.6em;overflow:auto}table{border-collapse:collapse}
td,th{border:1px solid #ccc;padding:.2em .5em;vertical-align:top}section{margin-bottom:3em}</style>
</head><body><h1>Tessaly manual</h1><nav><ul>%s</ul></nav>
%s
</body></html>
""" % ("\n".join(contents), "\n".join(body))
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
