// The assistant page: sends the selected text with the user's instruction
// through the host (the page itself reaches no network and holds no key),
// shows the suggestion, and writes it back as one named change.
(function () {
  'use strict';
  if (zthost.query.get('component') !== 'aiDialog') return;

  function getData(name) { return zthost.call('getData', { name: name }); }
  function setData(name, value) { return zthost.call('setData', { name: name, val: value }); }

  document.addEventListener('DOMContentLoaded', function () {
    var form = document.getElementById('assistant');
    var text = document.getElementById('ai-text');
    var prompt = document.getElementById('ai-prompt');
    var answer = document.getElementById('ai-answer');
    var status = document.getElementById('ai-status');
    var replace = document.getElementById('ai-replace');
    form.hidden = false;
    document.title = 'Assistant';

    document.getElementById('ai-cancel').addEventListener('click', function () { setData('endmodal', 'cancel'); });
    document.getElementById('ai-ask').addEventListener('click', function () {
      status.textContent = 'Asking…';
      replace.disabled = true;
      var request = { messages: [{ role: 'user', content: prompt.value + '\n\n' + text.value }] };
      zthost.call('postChatCompletion', { request: request }).then(function (reply) {
        var choice = reply && reply.choices && reply.choices[0];
        answer.value = choice && choice.message ? String(choice.message.content || '') : '';
        status.textContent = answer.value ? '' : 'The assistant gave no suggestion.';
        replace.disabled = !answer.value;
      }, function (error) {
        status.textContent = error.message;
      });
    });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      zthost.call('saveState', { name: prompt.value })
        .then(function () { return setData('AIReplace', answer.value); })
        .then(function () { return setData('endmodal', 'ok'); });
    });

    zthost.declare([
      { name: 'getData', args: [{ name: 'name' }] },
      { name: 'setData', args: [{ name: 'name' }, { name: 'val' }] },
      { name: 'saveState', args: [{ name: 'name' }] },
      { name: 'postChatCompletion', args: [{ name: 'request', type: 'object' }] }
    ]).then(function () {
      return getData('AIGetSelText');
    }).then(function (selected) {
      text.value = selected || '';
      prompt.focus();
    });
  });
})();
