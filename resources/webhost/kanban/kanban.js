// A kanban board of the map's topics: one column per priority, completion
// step or resource (the view's subtype chooses, else the document's).
// Dragging a card to another column gives its topic that column's value, as
// one undo step.
// The resources board shows assignments without changing them.
'use strict';

const host = window.zthost;
const outline = host.outlinePanel();
const content = document.getElementById('content');
const properties = ['branchtext.text', 'branch.priority', 'branch.percentcomplete',
  'branch.resourceoids', 'resource.name'];
let grouping = 'priority';
let map = null;
let selected = null;

// A topic's priority is on the document's one scale, 0 to 1000 with 500 for
// none; the board's columns are its three steps (the value divided by 500,
// to the nearest whole number), as the outline's pop-up and a topic's
// information name them, and a move sets the value the pop-up sets.
const priorityColumns = [
  { key: 'high', title: 'High', value: 1000 },
  { key: 'normal', title: 'Normal', reset: true },
  { key: 'low', title: 'Low', value: 0 },
];

function priorityOf(topic) {
  const text = topic.values['branch.priority'];
  const value = text === undefined || text === '' ? 500 : Number(text);
  const step = Math.min(Math.max(Math.round(value / 500), 0), 2);
  return ['low', 'normal', 'high'][step];
}

// The columns of the grouping and how a card's values place it in one.
const groupings = {
  priority: {
    property: 'branch.priority',
    columns: () => priorityColumns,
    columnOf: priorityOf,
  },
  completion: {
    property: 'branch.percentcomplete',
    columns: () => [0, 25, 50, 75, 100].map((step) => ({
      key: String(step), title: step === 100 ? 'Done' : `${step}%`, value: step, reset: step === 0,
    })),
    columnOf(topic) {
      const done = Number(topic.values['branch.percentcomplete'] || 0);
      return String([100, 75, 50, 25, 0].find((step) => done >= step) ?? 0);
    },
  },
  // The board only shows assignments: a card dropped on a resource keeps its own.
  resources: {
    property: null,
    columns: () => [{ key: '', title: 'Unassigned', reset: true }].concat(map.resources.map((r) => ({
      key: r.oid, title: r.values['resource.name'] || 'Resource', value: r.oid,
    }))),
    columnOf(topic) {
      const first = (topic.values['branch.resourceoids'] || '').split(/[;,]/)[0].trim();
      return map.resources.some((r) => r.oid === first) ? first : '';
    },
  },
};

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

async function moveCard(oid, column) {
  const rule = groupings[grouping];
  if (column.reset) await host.call('resetProperty', { oid, property: rule.property });
  else await host.call('setProperty', { oid, property: rule.property, value: column.value });
  await host.call('saveState', { savestateType: 'Move Card' });
}

async function rename(oid, title) {
  await host.call('setProperty', { oid, property: 'branchtext.text', value: title });
  await host.call('saveState', { savestateType: 'Edit Topic' });
}

function editTitle(card, oid) {
  const title = card.querySelector('.title');
  const before = title.textContent;
  title.contentEditable = 'true';
  title.focus();
  document.getSelection().selectAllChildren(title);
  const finish = (keep) => {
    title.contentEditable = 'false';
    const text = title.textContent.trim();
    if (keep && text && text !== before) rename(oid, text);
    else title.textContent = before;
  };
  title.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') { event.preventDefault(); title.blur(); }
    if (event.key === 'Escape') { title.dataset.cancel = '1'; title.blur(); }
  });
  title.addEventListener('blur', () => finish(!title.dataset.cancel), { once: true });
}

function cardFor(topic) {
  const card = element('article', 'card');
  card.draggable = Boolean(groupings[grouping].property);
  card.dataset.oid = topic.oid;
  card.classList.toggle('selected', topic.oid === selected);
  card.append(element('div', 'title', topic.values['branchtext.text'] || ''));
  if (topic.parent && topic.parent.level > 0)
    card.append(element('div', 'context', topic.parent.values['branchtext.text'] || ''));
  card.addEventListener('dragstart', (event) => {
    event.dataTransfer.setData('text/x-zentaly-card', topic.oid);
    event.dataTransfer.effectAllowed = 'move';
  });
  card.addEventListener('click', () => {
    selected = topic.oid;
    content.querySelectorAll('.card.selected').forEach((c) => c.classList.remove('selected'));
    card.classList.add('selected');
    host.call('setSelection', { oids: [topic.oid] });
  });
  card.addEventListener('dblclick', () => editTitle(card, topic.oid));
  return card;
}

function render() {
  const rule = groupings[grouping];
  const board = element('div', 'board');
  const columns = rule.columns();
  const cards = new Map(columns.map((c) => [c.key, []]));
  // The central topics head the board; every topic below them is a card.
  for (const topic of map.topics) {
    if (topic.level === 0) continue;
    const key = rule.columnOf(topic);
    (cards.get(key) || cards.get(columns[0].key)).push(topic);
  }
  for (const column of columns) {
    const lane = element('section', 'column');
    lane.dataset.key = column.key;
    const list = cards.get(column.key);
    const header = element('h2', '', column.title);
    header.append(element('span', 'count', String(list.length)));
    lane.append(header);
    list.forEach((topic) => lane.append(cardFor(topic)));
    lane.addEventListener('dragover', (event) => {
      if (rule.property && event.dataTransfer.types.includes('text/x-zentaly-card')) {
        event.preventDefault();
        lane.classList.add('target');
      }
    });
    lane.addEventListener('dragleave', () => lane.classList.remove('target'));
    lane.addEventListener('drop', (event) => {
      event.preventDefault();
      lane.classList.remove('target');
      const oid = event.dataTransfer.getData('text/x-zentaly-card');
      const topic = map.byId.get(oid);
      if (rule.property && topic && rule.columnOf(topic) !== column.key) moveCard(oid, column);
    });
    board.append(lane);
  }
  const title = map.roots.length ? map.roots[0].values['branchtext.text'] : '';
  content.replaceChildren(element('h1', 'board-title', title || ''), board);
}

async function refresh() {
  map = await host.readMap(properties);
  render();
  outline.render(map);
}

async function start() {
  await host.start(['getSettings', 'getProperty', 'getMapStructure', 'getProperties', 'setProperty',
    'resetProperty', 'saveState', 'setSelection', 'createObject', 'registerObjectProperties', 'viewReady',
    'createDialog']);
  await host.settings();
  // The view names the board it shows; a page opened without it follows the document.
  const subtype = new URLSearchParams(window.location.search).get('subtype')
    || await host.call('getProperty', { property: 'document.kanban.subtype' });
  if (groupings[subtype]) grouping = subtype;
  host.commands(Object.assign(host.topicCommands({
    map: () => map,
    selected: () => selected,
    select: (oid) => { selected = oid; },
  }), outline.commands));
  host.on('selection', (ids) => {
    selected = ids.length ? ids[ids.length - 1] : null;
    content.querySelectorAll('.card').forEach((card) => card.classList.toggle('selected', card.dataset.oid === selected));
  });
  await host.follow(properties, refresh);
  await refresh();
  await host.ready(content);
}

start().catch((error) => console.error(`error: kanban start failed: ${error.message}`));
