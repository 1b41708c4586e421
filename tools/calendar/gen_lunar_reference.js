#!/usr/bin/env node
// Generates the independent lunar-calendar fixtures of the calendar tests from
// the npm package lunar-javascript at exactly version 1.7.0, used as a black
// box: only its public API is called.
//
// Usage:
//   npm install --prefix /tmp/lunarref lunar-javascript@1.7.0
//   node tools/calendar/gen_lunar_reference.js /tmp/lunarref/node_modules tests/calendar/data
//
// Writes
//   reference_lunar_months.txt  the lunar date of every day 1900-01-01 ... 2099-12-31,
//                               run-length coded: one line per lunar month
//                               "yyyymmdd lunarYear lunarMonth firstLunarDay days"
//                               (the solar date of the run's first day, the lunar
//                               fields of that day, the count of consecutive days
//                               of the run); the generator checks that the lunar
//                               day grows by one inside each run;
//   reference_solar_terms.txt   for every year 1900 ... 2099 the 31 term moments of
//                               the lunar year of June 1 in term-table key order,
//                               one line "year t0 t1 ... t30" with each moment as
//                               yyyymmddHHMMSS (UTC+8).
'use strict';

const fs = require('fs');
const path = require('path');

const [modules, outDir] = process.argv.slice(2);
if (!modules || !outDir) {
  console.error('usage: gen_lunar_reference.js <node_modules> <output folder>');
  process.exit(2);
}
const version = require(path.join(modules, 'lunar-javascript', 'package.json')).version;
if (version !== '1.7.0') {
  console.error('lunar-javascript ' + version + ' found; the fixture needs exactly 1.7.0');
  process.exit(1);
}
const { Solar } = require(path.join(modules, 'lunar-javascript'));

const KEYS = ['DA_XUE', '冬至', '小寒', '大寒', '立春', '雨水', '惊蛰', '春分', '清明', '谷雨', '立夏',
  '小满', '芒种', '夏至', '小暑', '大暑', '立秋', '处暑', '白露', '秋分', '寒露', '霜降',
  '立冬', '小雪', '大雪', 'DONG_ZHI', 'XIAO_HAN', 'DA_HAN', 'LI_CHUN', 'YU_SHUI', 'JING_ZHE'];
const pad = (n, w) => String(n).padStart(w, '0');
const ymd = (s) => pad(s.getYear(), 4) + pad(s.getMonth(), 2) + pad(s.getDay(), 2);

// Lunar dates, day by day, folded into runs of one lunar month.
const months = [];
let run = null;
for (let s = Solar.fromYmd(1900, 1, 1); s.getYear() < 2100; s = s.next(1)) {
  const l = s.getLunar();
  const y = l.getYear(), m = l.getMonth(), d = l.getDay();
  if (run && run.y === y && run.m === m && d === run.d0 + run.n) {
    run.n += 1;
  } else {
    if (run && d !== 1) throw new Error('a lunar month does not start on day 1 at ' + ymd(s));
    run = { start: ymd(s), y, m, d0: d, n: 1 };
    months.push(run);
  }
}
fs.writeFileSync(path.join(outDir, 'reference_lunar_months.txt'),
  months.map((r) => [r.start, r.y, r.m, r.d0, r.n].join(' ')).join('\n') + '\n');

// Term moments.
const lines = [];
for (let y = 1900; y <= 2099; y++) {
  const table = Solar.fromYmd(y, 6, 1).getLunar().getJieQiTable();
  const cells = KEYS.map((k) => {
    const t = table[k];
    if (!t) throw new Error('no term ' + k + ' in ' + y);
    return ymd(t) + pad(t.getHour(), 2) + pad(t.getMinute(), 2) + pad(t.getSecond(), 2);
  });
  lines.push(y + ' ' + cells.join(' '));
}
fs.writeFileSync(path.join(outDir, 'reference_solar_terms.txt'), lines.join('\n') + '\n');
console.log(months.length + ' lunar months, ' + lines.length + ' years of terms');
