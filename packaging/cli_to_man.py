#!/usr/bin/env python3
"""Turns docs/cli.md into the manual page boomblade(6) (roff; the build compresses it).

Usage: cli_to_man.py CLI_MD OUT VERSION SUMMARY
The page is docs/cli.md itself: its first code block is the synopsis, the text before the first
'##' heading the description, every '##' heading a section and every '###' a subsection. Lines
between '<!-- developers -->' and '<!-- /developers -->' are for those who work on the game (test
scripts, measured figures) and stay out of the page. Only the standard library is used, so the build
needs nothing beyond python3.
"""
import re
import sys


def escape(text):
    return text.replace("\\", "\\e")


def inline(text):
    """Markdown inline marks to roff fonts: `code` and **bold** bold, [text](url) to text."""
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    out = []
    for i, part in enumerate(re.split(r"`([^`]*)`", text)):
        if i % 2:
            out.append("\\fB" + escape(part).replace("-", "\\-") + "\\fR")
        else:
            part = escape(part)
            part = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", part)
            out.append(part)
    line = "".join(out)
    # A line starting with '.' or "'" would be read as a request.
    return "\\&" + line if line[:1] in (".", "'") else line


def code_block(lines):
    out = [".PP", ".RS 4", ".nf"]
    for line in lines:
        line = escape(line).replace("-", "\\-")
        out.append("\\&" + line if line else "")
    out += [".fi", ".RE"]
    return out


def table(rows):
    cells = [[c.strip() for c in row.strip().strip("|").split("|")] for row in rows]
    header, body = cells[0], [r for r in cells[1:] if not all(set(c) <= set("-: ") for c in r)]
    out = [".PP", ".TS", "tab(\t);", " ".join(["lB"] * len(header)), " ".join(["l"] * (len(header) - 1) + ["lx"]) + "."]
    out.append("\t".join(inline(c) for c in header))
    for r in body:
        out.append("\t".join("T{\n" + inline(c) + "\nT}" for c in r))
    out.append(".TE")
    return out


def for_players(lines):
    """The lines without the developers' passages."""
    out, inside = [], False
    for line in lines:
        if line.strip() == "<!-- developers -->":
            inside = True
        elif line.strip() == "<!-- /developers -->":
            inside = False
        elif not inside:
            out.append(line)
    return out


def convert(md, version, summary):
    lines = for_players(md.splitlines())
    out = ["'\\\" t", f'.TH BOOMBLADE 6 "" "Boomblade {version}" "Games"',
           ".ad l",  # ragged right: long option names and table cells cannot be spread evenly
           ".SH NAME",
           "boomblade \\- " + escape(summary)]
    i, synopsis_done, paragraph = 0, False, []

    def flush():
        if paragraph:
            out.append(".PP")
            out.append(inline(" ".join(paragraph)))
            paragraph.clear()

    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            flush()
            j = i + 1
            while j < len(lines) and not lines[j].startswith("```"):
                j += 1
            block = lines[i + 1:j]
            if not synopsis_done:
                out.append(".SH SYNOPSIS")
                synopsis_done = True
                out += code_block(block)
                out.append(".SH DESCRIPTION")
            else:
                out += code_block(block)
            i = j + 1
            continue
        if line.startswith("|"):
            flush()
            j = i
            while j < len(lines) and lines[j].startswith("|"):
                j += 1
            out += table(lines[i:j])
            i = j
            continue
        m = re.match(r"(#+)\s+(.*)", line)
        if m:
            flush()
            level, title = len(m.group(1)), m.group(2).strip()
            if level == 2:
                out.append(".SH " + escape(re.sub(r"`", "", title)).upper())
            elif level >= 3:
                out.append(".SS " + inline(title))
            # the page title ('#') gives way to the NAME line
            i += 1
            continue
        if line.startswith("- "):
            flush()
            out += [".IP \\(bu 2", inline(line[2:].strip())]
            i += 1
            continue
        if not line.strip():
            flush()
        else:
            paragraph.append(line.strip())
        i += 1
    flush()
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: cli_to_man.py CLI_MD OUT VERSION SUMMARY")
    src, dst, version, summary = sys.argv[1:]
    with open(src, encoding="utf-8") as f:
        page = convert(f.read(), version, summary)
    with open(dst, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
