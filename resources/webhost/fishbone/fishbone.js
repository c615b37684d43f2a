// A fishbone diagram: the central topic is the head, its main topics are the
// bones, alternately above and below the spine, and their sub-topics are the
// ribs along each bone.
'use strict';

const host = window.zthost;
const content = document.getElementById('content');
const { svg } = host;
const properties = ['branchtext.text'];
let map = null;

function titleOf(topic) {
  return topic.values['branchtext.text'] || '';
}

function selectable(node, topic) {
  node.addEventListener('click', () => host.call('setSelection', { oids: [topic.oid] }));
  return node;
}

function render() {
  const head = map.roots[0];
  if (!head) {
    content.replaceChildren();
    return;
  }
  const bones = head.children;
  const ribGap = 24;
  const boneLength = (bone) => Math.max(3, bone.children.length + 1) * ribGap;
  const longest = Math.max(ribGap * 3, ...bones.map(boneLength));
  const pairs = Math.max(1, Math.ceil(bones.length / 2));
  const spacing = 190;
  const slope = 0.55;
  const headWidth = 150;
  const width = 60 + pairs * spacing + longest * slope + headWidth;
  const height = 2 * longest + 80;
  const mid = height / 2;
  const spineEnd = width - headWidth - 10;
  const drawing = svg('svg', { viewBox: `0 0 ${width} ${height}`, width, height, role: 'img' });
  drawing.append(svg('line', { x1: 30, y1: mid, x2: spineEnd, y2: mid, class: 'spine' }));
  drawing.append(svg('path', { d: `M ${spineEnd} ${mid - 30} L ${width - 10} ${mid} L ${spineEnd} ${mid + 30} Z`, class: 'head' }));
  drawing.append(selectable(svg('text', { x: spineEnd + 12, y: mid + 4, class: 'head-title' }, titleOf(head)), head));
  bones.forEach((bone, index) => {
    const above = index % 2 === 0;
    const sign = above ? -1 : 1;
    const length = boneLength(bone);
    const x0 = spineEnd - 40 - Math.floor(index / 2) * spacing;
    const x1 = x0 - length * slope;
    const y1 = mid + sign * length;
    drawing.append(svg('line', { x1: x0, y1: mid, x2: x1, y2: y1, class: 'bone' }));
    drawing.append(selectable(svg('text', {
      x: x1, y: y1 + sign * 14 + (above ? 0 : 6), class: 'bone-title',
    }, titleOf(bone)), bone));
    bone.children.forEach((rib, j) => {
      const along = (j + 1) / (bone.children.length + 1);
      const rx = x0 + (x1 - x0) * along;
      const ry = mid + (y1 - mid) * along;
      drawing.append(svg('line', { x1: rx, y1: ry, x2: rx - 80, y2: ry, class: 'rib' }));
      const more = rib.children.length ? ` (+${rib.children.length})` : '';
      drawing.append(selectable(svg('text', { x: rx - 80, y: ry - 3, class: 'rib-title' }, titleOf(rib) + more), rib));
    });
  });
  content.replaceChildren(drawing);
}

async function refresh() {
  map = await host.readMap(properties);
  render();
}

async function start() {
  await host.start(['getSettings', 'getMapStructure', 'getProperties', 'setSelection',
    'registerObjectProperties', 'viewReady']);
  await host.settings();
  await host.follow(properties, refresh);
  await refresh();
  await host.ready(content);
}

start().catch((error) => console.error(`error: fishbone start failed: ${error.message}`));
