// The page side of the host protocol, given to every document page before its
// own scripts run: calls by name with a promise of the reply, the host's
// events, and the promise runner the host evaluates through.
(function () {
  'use strict';
  if (window.zthost) return;
  const pending = new Map();
  const events = new Map();
  let nextCall = 1;

  window.zthost_reply = function (reply) {
    const call = pending.get(reply['#']);
    if (!call) return;
    pending.delete(reply['#']);
    if ('!' in reply) call.reject(new Error(reply['!']));
    else call.resolve(reply['@']);
  };
  window.zthost_async = function (tag, run) {
    return Promise.resolve().then(run);
  };
  // The view's selection, as the ids of its topics.
  let viewSelection = [];
  window.OnSelectionChange = function (ids) {
    viewSelection = Array.isArray(ids) ? ids : [];
    const handler = events.get('selection');
    if (handler) handler(ids);
  };
  // Pages that cannot zoom ignore the host's zoom commands.
  window.FitAll = function () {};
  window.hostEvent = function (name, argument) {
    const handler = events.get(name);
    return handler ? handler(argument) : undefined;
  };

  function call(name, args) {
    // The host tells a page of every selection but its own: the page knows
    // it before the host asks for the states of the commands that follow it.
    if (name === 'setSelection' && args && Array.isArray(args.oids)) viewSelection = args.oids.slice();
    const id = nextCall++;
    const body = Object.assign({}, args || {}, { '#': id, '_0': name });
    return new Promise(function (resolve, reject) {
      pending.set(id, { resolve: resolve, reject: reject });
      window.webkit.messageHandlers.zthost.postMessage(JSON.stringify(body));
    });
  }

  // The map's topics as a tree, with the asked properties' values as texts.
  async function readMap(properties) {
    const structure = await call('getMapStructure', { levels: 0 });
    const topics = [];
    const byId = new Map();
    function walk(entry, parent, level) {
      if (entry.t !== 'branch') return null;
      const topic = { oid: entry.oid, parent: parent, level: level, children: [], values: {} };
      topics.push(topic);
      byId.set(topic.oid, topic);
      (entry.sb || []).forEach(function (sub) {
        const child = walk(sub, topic, level + 1);
        if (child) topic.children.push(child);
      });
      return topic;
    }
    const roots = ((structure.root && structure.root.sb) || []).map(function (e) { return walk(e, null, 0); })
      .filter(Boolean);
    const resources = ((structure.document && structure.document.resources) || []).map(function (e) {
      return { oid: e.oid, values: {} };
    });
    const asked = topics.concat(resources);
    if (asked.length) {
      const lists = await call('getProperties', { oids: asked.map(function (t) { return t.oid; }), properties: properties });
      const all = new Map(asked.map(function (t) { return [t.oid, t]; }));
      (lists || []).forEach(function (object) {
        const target = all.get(object.o);
        if (target) object.p.forEach(function (p) { target.values[p.n] = p.v; });
      });
    }
    return { roots: roots, topics: topics, byId: byId, resources: resources };
  }

  // Calls `refresh` once per frame after any change of the properties, or
  // after any undo step of the document, whoever made it.
  let scheduled = false;
  let refreshers = [];
  window.zthost_changed = function () {
    if (scheduled) return;
    scheduled = true;
    requestAnimationFrame(function () {
      scheduled = false;
      refreshers.forEach(function (refresh) { refresh(); });
    });
  };
  async function follow(properties, refresh) {
    refreshers.push(refresh);
    events.set('savestate', window.zthost_changed);
    await call('registerObjectProperties', { retFuncName: 'zthost_changed', properties: properties });
  }

  // Menu commands of the view: { name: { run(), state() -> { enable, check } } }.
  function commands(table) {
    events.set('uievent', function (name) { if (table[name]) table[name].run(); });
    events.set('uieventupdate', function (name) {
      return table[name] ? table[name].state() : { enable: false, check: false };
    });
  }

  // Applies the settings' theme and tells the host the page has drawn itself.
  async function ready(content) {
    await call('viewReady', { width: Math.ceil(content.scrollWidth), height: Math.ceil(content.scrollHeight) });
  }
  let dialogsUrl = null;
  async function settings() {
    const answer = await call('getSettings');
    document.documentElement.dataset.theme = (answer && answer.app && answer.app.theme) || 'light';
    dialogsUrl = (answer && answer.app && answer.app.dialogsurl) || null;
    return answer;
  }

  // Asks for a topic's title in the topic dialog, a sheet of the window; the
  // trimmed title, or null when the user cancelled or left it empty.
  async function askTitle(component, heading, current) {
    const url = new URL(dialogsUrl);
    url.searchParams.set('component', component);
    url.searchParams.set('theme', document.documentElement.dataset.theme || 'light');
    // A second command while the dialog is open ends the first ("terminated").
    const answer = await call('createDialog', {
      url: url.toString(), title: heading, width: 360, height: 120, data: { title: current || '' },
    }).catch(() => null);
    const title = answer && typeof answer.title === 'string' ? answer.title.trim() : '';
    return title || null;
  }

  // The add-topic and edit-topic commands of a page that shows topics; each
  // asks for the title first, so what the user typed and the topic it makes
  // or renames are one undo step. `place` says where a new topic goes
  // (owner()) and which topic is selected (selected()), and may follow the
  // new topic's selection (select(oid)); without them a new topic goes under
  // the first root of place.map() and the view's selection is followed.
  function topicCommands(place) {
    place = Object.assign({
      owner: () => { const map = place.map(); return map && map.roots.length ? map.roots[0].oid : ''; },
      selected: () => viewSelection[viewSelection.length - 1] || null,
    }, place);
    const enabled = () => Boolean(dialogsUrl);
    return {
      'event.general.addtopic': {
        async run() {
          if (!enabled()) return;
          const title = await askTitle('addTopic', 'Add Topic', '');
          if (title === null) return;
          const oid = await call('createObject', { type: 'branch', ownerId: place.owner() });
          await call('setProperty', { oid: oid, property: 'branchtext.text', value: title });
          await call('saveState', { savestateType: 'Add Topic' });
          // The page knows its selection before the host asks for the states
          // of the commands that follow it.
          if (place.select) place.select(oid);
          await call('setSelection', { oids: [oid] });
        },
        state: () => ({ enable: enabled(), check: false }),
      },
      'event.general.edittopic': {
        async run() {
          const oid = place.selected();
          if (!enabled() || !oid) return;
          // The document's title, not the page's copy, which may not have
          // caught up with the last change yet.
          const before = String((await call('getProperty', { oid: oid, property: 'branchtext.text' })) || '');
          const title = await askTitle('editTopic', 'Edit Topic', before);
          if (title === null || title === before) return;
          await call('setProperty', { oid: oid, property: 'branchtext.text', value: title });
          await call('saveState', { savestateType: 'Edit Topic' });
        },
        state: () => ({ enable: enabled() && Boolean(place.selected()), check: false }),
      },
    };
  }

  // The outline panel beside a page's drawing: the map's topics indented by
  // level, a click selects one; it shows its text small, medium or large.
  // Its commands join the page's; render(map) follows each new map.
  function outlinePanel() {
    const width = 220;
    const sizes = { 'event.outline.smalltext': 11, 'event.outline.mediumtext': 14, 'event.outline.largetext': 18 };
    let size = 'event.outline.smalltext';
    let panel = null;
    let shown = null;
    function render(map) {
      if (map) shown = map;
      if (!panel || panel.hidden) return;
      panel.style.fontSize = sizes[size] + 'px';
      panel.replaceChildren();
      function add(topic) {
        const line = document.createElement('div');
        line.className = 'zt-outline-topic';
        line.dataset.oid = topic.oid;
        line.textContent = topic.values['branchtext.text'] || '';
        Object.assign(line.style, { padding: '2px 4px 2px ' + (4 + topic.level * 14) + 'px', whiteSpace: 'nowrap',
          overflow: 'hidden', textOverflow: 'ellipsis', cursor: 'default' });
        line.addEventListener('click', function () { call('setSelection', { oids: [topic.oid] }); });
        panel.appendChild(line);
        topic.children.forEach(add);
      }
      (shown ? shown.roots : []).forEach(add);
    }
    function toggle() {
      if (!panel) {
        panel = document.createElement('nav');
        panel.id = 'zt-outline';
        panel.hidden = true;
        Object.assign(panel.style, { position: 'fixed', top: '0', left: '0', bottom: '0', width: width + 'px',
          overflow: 'auto', boxSizing: 'border-box', padding: '8px 0', background: 'Canvas', color: 'CanvasText',
          borderRight: '1px solid rgba(128, 128, 128, 0.4)', zIndex: '10', fontFamily: 'system-ui, sans-serif' });
        document.body.appendChild(panel);
      }
      panel.hidden = !panel.hidden;
      // The drawing moves aside rather than under the panel.
      document.body.style.paddingLeft = panel.hidden ? '' : width + 'px';
      render();
    }
    const commands = {
      'event.outline.togglepanel': {
        run: toggle, state: () => ({ enable: true, check: Boolean(panel && !panel.hidden) }),
      },
    };
    Object.keys(sizes).forEach(function (name) {
      commands[name] = {
        run() { size = name; render(); }, state: () => ({ enable: true, check: size === name }),
      };
    });
    return { commands: commands, render: render };
  }

  // The host's zoom commands for a drawing of a natural size: a factor of its
  // own, or (between two bounds) the factor that fits the window. The factor
  // in use is written back, so the view's zoom control shows it.
  const documentId = '{4FAFB474-61F0-487D-A405-C1724D30EF24}';
  function zoomable(apply, naturalSize) {
    let factor = 1;
    window.FitAll = function (smallest, largest) {
      if (smallest === largest) {
        factor = smallest;
      } else {
        const size = naturalSize();
        const fit = Math.min(window.innerWidth / Math.max(size.width, 1), window.innerHeight / Math.max(size.height, 1));
        factor = Math.min(Math.max(fit, smallest), largest);
      }
      apply(factor);
      call('setProperty', { oid: documentId, property: 'document.zoomfactor', value: factor });
    };
    return function () { return factor; };
  }

  // An SVG element with attributes and text.
  function svg(tag, attributes, text) {
    const node = document.createElementNS('http://www.w3.org/2000/svg', tag);
    Object.entries(attributes || {}).forEach(function (entry) { node.setAttribute(entry[0], entry[1]); });
    if (text !== undefined) node.textContent = text;
    return node;
  }
  // A date property's value as a date; none for the host's "no date".
  function dateOf(text) {
    if (!text || text.startsWith('0001-')) return null;
    const date = new Date(text);
    return Number.isNaN(date.getTime()) ? null : date;
  }

  window.zthost = Object.freeze({
    svg: svg,
    dateOf: dateOf,
    zoomable: zoomable,
    call: call,
    readMap: readMap,
    follow: follow,
    commands: commands,
    topicCommands: topicCommands,
    outlinePanel: outlinePanel,
    ready: ready,
    settings: settings,
    // Declares the functions the page calls, with the start-up reads every
    // page may make; answers the names the host lacks.
    start: function (functions) {
      const names = Array.from(new Set(functions.concat(['getSettings', 'getAccountInfo', 'getIconPool'])));
      return call('setComSpec', {
        comspec: { version: '1.0.200', functions: names.map(function (name) { return { name: name }; }) }
      });
    },
    // The handler of a host event ("uievent", "uieventupdate", "savestate",
    // and "selection" for the view's selection).
    on: function (name, handler) { events.set(name, handler); }
  });
})();
