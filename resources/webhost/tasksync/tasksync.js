// The document's task synchronisation, run without being shown: sends the
// marked tasks to the task service and takes its news back, both through
// the host's one request. It asks for room only to tell of a failure.
'use strict';

const host = window.zthost;
const status = document.getElementById('status');
let started = null;
let cancelled = false;

function setData(name, value) { return host.call('setData', { name: name, val: value }); }

// The task service's answer, or an error with its message.
async function request(method, path, body) {
  const reply = await host.call('taskRequest', { method: method, path: path, body: body });
  if (reply.status < 200 || reply.status > 299) {
    const message = reply.body && reply.body.error;
    throw new Error(message || ('The task service answered with status ' + reply.status + '.'));
  }
  return reply.body || {};
}

async function outgoing() {
  const tasks = await host.call('getMarkedTasks');
  const answer = await request('POST', 'tasks', { tasks: tasks });
  if (!cancelled) await setData('TaskSyncOut', String(answer.accepted !== undefined ? answer.accepted : tasks.length));
}

async function incoming() {
  const answer = await request('GET', 'tasks');
  if (!cancelled) await setData('TaskSyncIn', String((answer.tasks || []).length));
}

function run(work) {
  cancelled = false;
  return started.then(work).catch(function (error) {
    status.textContent = error.message;
    setData('Resize', '420,160');
  });
}

host.on('tasksync', function () { run(async function () { await outgoing(); await incoming(); }); return true; });
host.on('tasksyncin', function () { return run(incoming); });
host.on('tasksyncout', function () { return run(outgoing); });
host.on('cancel', function () { cancelled = true; });
// The marks go as soon as this answers true; the service forgets the tasks
// on its own time and a failure is told here.
host.on('tasksyncclear', function () {
  if (!started) return false;
  run(function () { return request('POST', 'tasks/clear', {}); });
  return true;
});

document.getElementById('close').addEventListener('click', function () { setData('endmodal', 'ok'); });
started = host.start(['getData', 'setData', 'getMarkedTasks', 'taskRequest', 'getSettings']).then(function () {
  return host.settings();
});
