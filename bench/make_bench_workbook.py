#!/usr/bin/python3
"""A buyer's workbook of ROWS products, as openpyxl writes it: a title row, the header, JANs and
prices as numbers, names as text. The JANs are the benchmarks' sample range 45...

Usage: make_bench_workbook.py OUTPUT.xlsx ROWS
"""

import os
import sys


def sample_jan(n):
    digits = "45%010d" % n
    total = sum(int(digits[11 - i]) * (3 if i % 2 == 0 else 1) for i in range(12))
    return int(digits + str((10 - total % 10) % 10))


def main():
    import openpyxl

    path, rows = sys.argv[1], int(sys.argv[2])
    makers = ["伊藤園", "ハウス食品", "サントリー", "花王", "Kikkoman", "明治"]
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("商品")
    sheet.append(["商品一覧"])
    sheet.append(["JANコード", "メーカー", "商品名", "規格", "売価", "本体価格", "税率"])
    for i in range(rows):
        sheet.append([sample_jan(i), makers[i % len(makers)], f"お徳用 商品{i}, 詰替",
                      f"{100 + i % 900}ml", 1000 + i % 1000, 900 + i % 1000,
                      8 if i % 3 == 0 else 10])
    partial = path + ".part"
    book.save(partial)
    os.replace(partial, path)


if __name__ == "__main__":
    main()
