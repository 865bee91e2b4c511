# SPDX-License-Identifier: MIT
"""Puts generated text between a pair of markers in bench/README.md."""


def replace_section(readme, begin, end, body):
    """`readme` with `body` between the lines `begin` and `end`, the pair appended when absent;
    `body` ends in a line break."""
    if begin in readme and end in readme:
        head, rest = readme.split(begin, 1)
        _, tail = rest.split(end, 1)
        return head + begin + "\n" + body + end + tail
    return readme + f"\n{begin}\n{body}{end}\n"
