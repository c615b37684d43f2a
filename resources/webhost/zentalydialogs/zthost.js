// The page side of the host protocol: calls by id, replies, events.
(function () {
  'use strict';
  var pending = new Map();
  var nextId = 1;
  var listeners = new Map();

  function post(body) {
    window.webkit.messageHandlers.zthost.postMessage(body);
  }

  // Calls a host function; resolves with its result, rejects with its error.
  function call(name, args) {
    return new Promise(function (resolve, reject) {
      var id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject });
      post(Object.assign({ '#': id, '_0': name }, args || {}));
    });
  }

  window.zthost_reply = function (reply) {
    var waiting = pending.get(reply['#']);
    if (!waiting) return;
    pending.delete(reply['#']);
    if ('!' in reply) waiting.reject(new Error(reply['!']));
    else waiting.resolve(reply['@']);
  };

  window.zthost_async = function (tag, run) {
    return Promise.resolve().then(run);
  };

  window.hostEvent = function (name, argument) {
    var listener = listeners.get(name);
    return listener ? listener(argument) : null;
  };

  var query = new URLSearchParams(location.search);
  if (query.get('theme') === 'dark') document.documentElement.classList.add('dark');

  window.zthost = {
    query: query,
    call: call,
    // Declares the functions the page calls (protocol 1.0.200).
    declare: function (functions) {
      return call('setComSpec', { comspec: { version: '1.0.200', functions: functions } });
    },
    // What every page of a hosted dialog calls.
    declareDialog: function () {
      return window.zthost.declare([
        { name: 'getDialogData', args: [] },
        { name: 'showDialog', args: [{ name: 'width', type: 'number' }, { name: 'height', type: 'number' }] },
        { name: 'closeDialog', args: [{ name: 'response', type: 'object' }] }
      ]);
    },
    on: function (name, listener) { listeners.set(name, listener); }
  };
})();
