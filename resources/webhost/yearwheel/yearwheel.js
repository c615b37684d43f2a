// A year wheel: the months around a circle, and each dated topic as an arc
// from its start to its end date, one ring per main topic (or stacked where
// arcs would overlap). The second wheel (subtype "yearwheel2") plans by
// quarters and weeks: its face shows the four quarters and every week.
'use strict';

const host = window.zthost;
const outline = host.outlinePanel();
const content = document.getElementById('content');
const { svg } = host;
const properties = ['branchtext.text', 'task.start', 'task.end'];
const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const palette = ['#2f6fde', '#e0663c', '#3aa55d', '#b04fc8', '#d4a72c', '#3bb3c3', '#c84f6d', '#7a8b2f'];
let map = null;
let ringByMainTopic = true;
let ringWidth = 22;
let scale = 1;
let drawing = null;
const byWeeks = new URLSearchParams(window.location.search).get('subtype') === 'yearwheel2';
host.zoomable((factor) => { scale = factor; applyScale(); }, () => naturalSize());

function angleOf(date, year) {
  const start = Date.UTC(year, 0, 1);
  const end = Date.UTC(year + 1, 0, 1);
  const t = Math.min(Math.max(date.getTime(), start), end);
  return ((t - start) / (end - start)) * 2 * Math.PI - Math.PI / 2;
}

function point(radius, angle) {
  return [radius * Math.cos(angle), radius * Math.sin(angle)];
}

function arcPath(radius, from, to) {
  const sweep = Math.max(to - from, 0.02);
  const [x1, y1] = point(radius, from);
  const [x2, y2] = point(radius, from + sweep);
  return `M ${x1.toFixed(2)} ${y1.toFixed(2)} A ${radius} ${radius} 0 ${sweep > Math.PI ? 1 : 0} 1 ${x2.toFixed(2)} ${y2.toFixed(2)}`;
}

// The year most dated topics start in; this year when none has a date.
function shownYear(dated) {
  const counts = new Map();
  for (const item of dated) counts.set(item.start.getUTCFullYear(), (counts.get(item.start.getUTCFullYear()) || 0) + 1);
  let best = new Date().getFullYear();
  let most = 0;
  for (const [year, count] of counts) if (count > most) { best = year; most = count; }
  return best;
}

function mainTopicOf(topic) {
  let t = topic;
  while (t.parent && t.parent.level > 0) t = t.parent;
  return t;
}

function naturalSize() {
  return drawing ? { width: Number(drawing.dataset.width), height: Number(drawing.dataset.extent) }
    : { width: 400, height: 400 };
}

function applyScale() {
  if (!drawing) return;
  const size = naturalSize();
  drawing.setAttribute('width', String(size.width * scale));
  drawing.setAttribute('height', String(size.height * scale));
}

function render() {
  const dated = [];
  for (const topic of map.topics) {
    const start = host.dateOf(topic.values['task.start']);
    if (!start) continue;
    const end = host.dateOf(topic.values['task.end']) || start;
    dated.push({ topic, start, end: end < start ? start : end });
  }
  const year = shownYear(dated);
  const inner = 120;
  // Rings: as few as keep arcs apart, each main topic's on rings of its own
  // (or all together when the wheel is not split by main topic).
  const groups = new Map();
  for (const item of dated) {
    const key = ringByMainTopic ? mainTopicOf(item.topic).oid : '';
    if (!groups.has(key)) groups.set(key, []);
    groups.get(key).push(item);
  }
  let ringCount = 0;
  for (const items of groups.values()) {
    const rings = [];
    for (const item of items) {
      let ring = rings.findIndex((arcs) => arcs.every((a) => a.end < item.start || a.start > item.end));
      if (ring < 0) { ring = rings.length; rings.push([]); }
      rings[ring].push(item);
      item.ring = ringCount + ring;
    }
    ringCount += rings.length;
  }
  const outer = inner + Math.max(ringCount, 1) * ringWidth + 30;
  const extent = 2 * outer + 20;
  const legendWidth = 260;
  drawing = svg('svg', { viewBox: `${-extent / 2} ${-extent / 2} ${extent + legendWidth} ${extent}`, role: 'img' });
  drawing.dataset.extent = String(extent);
  drawing.dataset.width = String(extent + legendWidth);
  drawing.append(svg('circle', { r: outer - 24, class: 'face' }));
  if (byWeeks) drawWeeksAndQuarters(year, inner, outer);
  else drawMonths(year, inner, outer);
  drawing.append(svg('text', { x: 0, y: 0, class: 'year' }, String(year)));
  const title = map.roots.length ? map.roots[0].values['branchtext.text'] || '' : '';
  drawing.append(svg('text', { x: 0, y: 22, class: 'map-title' }, title));
  dated.forEach((item) => {
    const radius = inner + item.ring * ringWidth + ringWidth / 2;
    const colour = palette[mainTopicIndex(item.topic) % palette.length];
    const arc = svg('path', {
      d: arcPath(radius, angleOf(item.start, year), angleOf(item.end, year)),
      class: 'arc', stroke: colour, 'stroke-width': String(ringWidth - 6),
    });
    arc.append(svg('title', {}, `${item.topic.values['branchtext.text'] || ''}: ${item.start.toDateString()} – ${item.end.toDateString()}`));
    arc.addEventListener('click', () => host.call('setSelection', { oids: [item.topic.oid] }));
    drawing.append(arc);
  });
  // The legend beside the wheel: each dated topic with its colour and dates.
  const dayFormat = { month: 'short', day: 'numeric' };
  dated.forEach((item, index) => {
    const y = -extent / 2 + 30 + index * 20;
    const x = extent / 2 + 10;
    drawing.append(svg('rect', { x, y: y - 9, width: 10, height: 10, rx: 2,
      fill: palette[mainTopicIndex(item.topic) % palette.length] }));
    const span = item.end > item.start
      ? `${item.start.toLocaleDateString(undefined, dayFormat)} – ${item.end.toLocaleDateString(undefined, dayFormat)}`
      : item.start.toLocaleDateString(undefined, dayFormat);
    drawing.append(svg('text', { x: x + 16, y, class: 'legend' }, `${item.topic.values['branchtext.text'] || ''}  ${span}`));
  });
  content.replaceChildren(drawing);
  applyScale();
}

// A spoke of the face from the inner to the outer ring at a date.
function spoke(date, year, inner, outer, className) {
  const angle = angleOf(date, year);
  const [x1, y1] = point(inner - 4, angle);
  const [x2, y2] = point(outer - 24, angle);
  drawing.append(svg('line', { x1, y1, x2, y2, class: className }));
}

function label(from, to, year, radius, className, text) {
  const [x, y] = point(radius, (angleOf(from, year) + angleOf(to, year)) / 2);
  drawing.append(svg('text', { x, y, class: className }, text));
}

function drawMonths(year, inner, outer) {
  for (let m = 0; m < 12; m++) {
    const from = new Date(Date.UTC(year, m, 1));
    spoke(from, year, inner, outer, 'month-line');
    label(from, new Date(Date.UTC(year, m + 1, 1)), year, outer - 10, 'month', months[m]);
  }
}

// Every Monday a thin spoke, every fourth week its number, every quarter a
// strong spoke and its name.
function drawWeeksAndQuarters(year, inner, outer) {
  const monday = new Date(Date.UTC(year, 0, 1));
  monday.setUTCDate(monday.getUTCDate() + ((8 - monday.getUTCDay()) % 7));
  for (let week = 0; monday.getUTCFullYear() === year; week++) {
    spoke(monday, year, inner + 30, outer, 'week-line');
    if (week % 4 === 0) {
      const next = new Date(monday.getTime() + 7 * 86400000);
      label(monday, next, year, inner + 10, 'week', String(isoWeek(monday)));
    }
    monday.setUTCDate(monday.getUTCDate() + 7);
  }
  for (let q = 0; q < 4; q++) {
    const from = new Date(Date.UTC(year, 3 * q, 1));
    spoke(from, year, inner, outer, 'quarter-line');
    label(from, new Date(Date.UTC(year, 3 * q + 3, 1)), year, outer - 10, 'quarter', `Q${q + 1}`);
  }
}

function isoWeek(date) {
  const thursday = new Date(date.getTime());
  thursday.setUTCDate(thursday.getUTCDate() + 3 - ((thursday.getUTCDay() + 6) % 7));
  const yearStart = Date.UTC(thursday.getUTCFullYear(), 0, 1);
  return Math.ceil(((thursday - yearStart) / 86400000 + 1) / 7);
}

function mainTopicIndex(topic) {
  const main = mainTopicOf(topic);
  const siblings = main.parent ? main.parent.children : map.roots;
  return Math.max(siblings.indexOf(main), 0);
}

async function refresh() {
  map = await host.readMap(properties);
  render();
  outline.render(map);
}

function command(run, checked) {
  return { run() { run(); render(); }, state: () => ({ enable: true, check: checked() }) };
}

async function start() {
  await host.start(['getSettings', 'getProperty', 'getMapStructure', 'getProperties', 'setProperty',
    'saveState', 'setSelection', 'createObject', 'registerObjectProperties', 'viewReady', 'createDialog']);
  await host.settings();
  host.commands({
    'event.yearwheel.auto': command(() => { ringByMainTopic = !ringByMainTopic; }, () => ringByMainTopic),
    'event.yearwheel.expand': command(() => { ringWidth = Math.min(ringWidth + 6, 60); }, () => false),
    'event.yearwheel.compress': command(() => { ringWidth = Math.max(ringWidth - 6, 10); }, () => false),
    ...outline.commands,
    ...host.topicCommands({ map: () => map }),
  });
  await host.follow(properties, refresh);
  await refresh();
  await host.ready(content);
}

start().catch((error) => console.error(`error: year wheel start failed: ${error.message}`));
