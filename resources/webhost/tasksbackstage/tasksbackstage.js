// The task service's tasks, as the service lists them; read through the
// host's one request to the task service.
'use strict';

const host = window.zthost;
const status = document.getElementById('status');
const list = document.getElementById('tasks');

async function load() {
  status.textContent = 'Loading…';
  list.replaceChildren();
  try {
    const reply = await host.call('taskRequest', { method: 'GET', path: 'tasks' });
    if (reply.status < 200 || reply.status > 299)
      throw new Error((reply.body && reply.body.error) || ('The task service answered with status ' + reply.status + '.'));
    const tasks = (reply.body && reply.body.tasks) || [];
    tasks.forEach(function (task) {
      const item = document.createElement('li');
      item.textContent = String(task.title || '');
      if (task.done) item.className = 'done';
      list.appendChild(item);
    });
    status.textContent = tasks.length ? '' : 'The task service holds no tasks.';
  } catch (error) {
    status.textContent = error.message;
  }
}

document.getElementById('reload').addEventListener('click', load);
host.start(['getData', 'setData', 'taskRequest', 'getSettings']).then(function () {
  return host.settings();
}).then(load);
