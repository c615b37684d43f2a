// A timeline: the dated topics along a time axis, as duration bars or points,
// stacked one per row or one row per main topic. Long empty stretches can be
// compressed, with a break mark where time was left out.
'use strict';

const host = window.zthost;
const outline = host.outlinePanel();
const content = document.getElementById('content');
const { svg } = host;
const properties = ['branchtext.text', 'task.start', 'task.end'];
const day = 86400000;
const view = { compressed: false, timeBreaks: true, durationBars: true, stacked: true, dayWidth: 3 };
const gapDays = 30;
let map = null;
let scale = 1;
let drawing = null;

// Maps times to x: linear, or with every empty stretch longer than gapDays
// cut to a fixed width (the cuts are answered for the break marks).
function timeAxis(items) {
  // From the first of the earliest month, so the axis starts with a month.
  const earliest = new Date(Math.min(...items.map((i) => i.start)));
  const first = Date.UTC(earliest.getUTCFullYear(), earliest.getUTCMonth(), 1);
  const spans = items.map((i) => [i.start, i.end]).sort((a, b) => a[0] - b[0]);
  const cuts = [];
  if (view.compressed) {
    let reach = spans[0][1];
    for (const [start, end] of spans) {
      if (start - reach > gapDays * day) cuts.push([reach + day, start - day]);
      reach = Math.max(reach, end);
    }
  }
  const cutWidth = 24;
  const x = (t) => {
    let removed = 0;
    let marks = 0;
    for (const [from, to] of cuts) {
      if (t >= to) { removed += to - from; marks++; } else if (t > from) { removed += t - from; }
    }
    return ((t - first - removed) / day) * view.dayWidth + marks * cutWidth;
  };
  return { x, cuts, first };
}

function naturalSize() {
  return drawing ? { width: Number(drawing.dataset.width), height: Number(drawing.dataset.height) } : { width: 400, height: 200 };
}

function applyScale() {
  if (!drawing) return;
  const size = naturalSize();
  drawing.setAttribute('width', String(size.width * scale));
  drawing.setAttribute('height', String(size.height * scale));
}

function mainTopicOf(topic) {
  let t = topic;
  while (t.parent && t.parent.level > 0) t = t.parent;
  return t;
}

// With nothing dated the page still shows the topics, so that one can be
// chosen and given its dates in the sidebar.
function undatedTopics() {
  const message = Object.assign(document.createElement('p'), { className: 'empty', textContent: 'No topic has a date yet.' });
  if (!map.topics.length) return [message];
  const hint = Object.assign(document.createElement('p'), {
    className: 'empty',
    textContent: 'Select a topic and set its Begin date under Dates in the sidebar to place it on the timeline.',
  });
  const list = Object.assign(document.createElement('ul'), { className: 'undated' });
  for (const topic of map.topics) {
    const entry = Object.assign(document.createElement('li'), { textContent: topic.values['branchtext.text'] || '' });
    entry.dataset.oid = topic.oid;
    entry.addEventListener('click', () => host.call('setSelection', { oids: [topic.oid] }));
    list.append(entry);
  }
  return [message, hint, list];
}

function render() {
  const items = [];
  for (const topic of map.topics) {
    const startDate = host.dateOf(topic.values['task.start']);
    if (!startDate) continue;
    const start = startDate.getTime();
    const end = Math.max(host.dateOf(topic.values['task.end'])?.getTime() ?? start, start);
    items.push({ topic, start, end });
  }
  items.sort((a, b) => a.start - b.start);
  if (!items.length) {
    drawing = null;
    content.replaceChildren(...undatedTopics());
    return;
  }
  const axis = timeAxis(items);
  const rowHeight = 26;
  const rows = new Map();
  items.forEach((item, index) => {
    const key = view.stacked ? index : mainTopicOf(item.topic).oid;
    if (!rows.has(key)) rows.set(key, rows.size);
    item.row = rows.get(key);
  });
  const left = 20;
  const top = 40;
  const last = Math.max(...items.map((i) => i.end));
  const width = left + axis.x(last) + 220;
  const height = top + rows.size * rowHeight + 20;
  drawing = svg('svg', { viewBox: `0 0 ${width} ${height}`, role: 'img' });
  drawing.dataset.width = String(width);
  drawing.dataset.height = String(height);
  drawing.append(svg('line', { x1: left, y1: top - 10, x2: width - 20, y2: top - 10, class: 'axis' }));
  // A tick at the first of each month the axis shows.
  const firstDate = new Date(axis.first);
  for (let m = new Date(Date.UTC(firstDate.getUTCFullYear(), firstDate.getUTCMonth(), 1)); m.getTime() <= last; m.setUTCMonth(m.getUTCMonth() + 1)) {
    const t = m.getTime();
    if (t < axis.first || axis.cuts.some(([from, to]) => t > from && t < to)) continue;
    const x = left + axis.x(t);
    drawing.append(svg('line', { x1: x, y1: top - 14, x2: x, y2: height - 10, class: 'tick' }));
    drawing.append(svg('text', { x: x + 2, y: top - 18, class: 'tick-label' },
      m.toLocaleDateString(undefined, { month: 'short', year: '2-digit' })));
  }
  if (view.timeBreaks) {
    for (const [from] of axis.cuts) {
      const x = left + axis.x(from) + 12;
      drawing.append(svg('path', { d: `M ${x - 4} ${top - 4} l 8 -12 M ${x + 2} ${top - 4} l 8 -12`, class: 'break' }));
    }
  }
  for (const item of items) {
    const x = left + axis.x(item.start);
    const y = top + item.row * rowHeight;
    const bar = view.durationBars && item.end > item.start;
    const mark = bar
      ? svg('rect', { x, y: y + 4, width: Math.max(axis.x(item.end) - axis.x(item.start), 2), height: rowHeight - 10, rx: 3, class: 'bar' })
      : svg('circle', { cx: x, cy: y + rowHeight / 2 - 1, r: 5, class: 'point' });
    mark.addEventListener('click', () => host.call('setSelection', { oids: [item.topic.oid] }));
    drawing.append(mark);
    const labelX = bar ? left + axis.x(item.end) + 6 : x + 9;
    drawing.append(svg('text', { x: labelX, y: y + rowHeight / 2 + 3, class: 'label' }, item.topic.values['branchtext.text'] || ''));
  }
  content.replaceChildren(drawing);
  applyScale();
}

async function refresh() {
  map = await host.readMap(properties);
  render();
  outline.render(map);
}

function toggle(key) {
  return { run() { view[key] = !view[key]; render(); }, state: () => ({ enable: true, check: view[key] }) };
}

function stretch(factor, limit) {
  return {
    run() { view.dayWidth = Math.min(Math.max(view.dayWidth * factor, 0.25), 64); render(); },
    state: () => ({ enable: factor > 1 ? view.dayWidth < limit : view.dayWidth > limit, check: false }),
  };
}

async function start() {
  await host.start(['getSettings', 'getProperty', 'getMapStructure', 'getProperties', 'setProperty',
    'saveState', 'setSelection', 'createObject', 'registerObjectProperties', 'viewReady', 'createDialog']);
  await host.settings();
  host.commands({
    'event.timeline.showcompressed': toggle('compressed'),
    'event.timeline.showtimebreaks': toggle('timeBreaks'),
    'event.timeline.showdurationbars': toggle('durationBars'),
    'event.timeline.togglestacktopics': toggle('stacked'),
    'event.timeline.compresstimeline': stretch(0.5, 0.25),
    'event.timeline.expandtimeline': stretch(2, 64),
    ...outline.commands,
    ...host.topicCommands({ map: () => map }),
  });
  host.zoomable((factor) => { scale = factor; applyScale(); }, naturalSize);
  await host.follow(properties, refresh);
  await refresh();
  await host.ready(content);
}

start().catch((error) => console.error(`error: timeline start failed: ${error.message}`));
