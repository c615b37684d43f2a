// The assistant page: sends the selected text with the user's instruction
// (and a file, where the account allows uploads) through the host, shows the
// suggestion and writes it back as one named change. Its settings screen
// takes the user's own key for the chat service and hands it to the host to
// keep; the page itself reaches no network and never reads the key back.
(function () {
  'use strict';
  if (zthost.query.get('component') !== 'aiDialog') return;

  var MaxFileBytes = 20 * 1024 * 1024;

  function getData(name) { return zthost.call('getData', { name: name }); }
  function setData(name, value) { return zthost.call('setData', { name: name, val: value }); }

  // The host shows the dialog once the page has drawn itself; the status
  // line below the buttons gets room for one line.
  function showDialog(form) {
    return zthost.call('showDialog', {
      width: Math.ceil(form.offsetWidth), height: Math.ceil(form.offsetHeight) + 20
    });
  }

  function readCommand(text) {
    try { return JSON.parse(text || '{}') || {}; } catch (e) { return {}; }
  }

  // The chosen file as a message part: a text file as text, any other as data.
  function filePart(file) {
    return new Promise(function (resolve, reject) {
      if (file.size > MaxFileBytes) {
        reject(new Error('The file is larger than 20 MB.'));
        return;
      }
      var reader = new FileReader();
      var isText = /\.txt$/i.test(file.name);
      reader.onload = function () {
        resolve(isText ? { type: 'text', text: file.name + ':\n' + reader.result }
                       : { type: 'file', file: { filename: file.name, file_data: reader.result } });
      };
      reader.onerror = function () { reject(new Error('The file could not be read.')); };
      if (isText) reader.readAsText(file); else reader.readAsDataURL(file);
    });
  }

  function showSettings() {
    var form = document.getElementById('ai-settings');
    var key = document.getElementById('ai-key');
    var state = document.getElementById('ai-key-state');
    var status = document.getElementById('ai-settings-status');
    form.hidden = false;
    document.title = 'AI Settings';
    getData('UseOwnKey').then(function (own) {
      state.textContent = own === '1'
        ? 'The assistant uses your own key. A new key replaces the one kept for you.'
        : 'The assistant uses your account. A key saved here is used once "use my own key" is on in the preferences.';
      return showDialog(form);
    }).then(function () {
      key.focus();
    });
    document.getElementById('ai-settings-cancel').addEventListener('click', function () { setData('endmodal', 'cancel'); });
    document.getElementById('ai-key-remove').addEventListener('click', function () {
      setData('OpenAIAPIKey', '').then(function () { return setData('endmodal', 'ok'); });
    });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      var value = key.value.trim();
      if (!value) {
        status.textContent = 'Enter a key, or choose Remove Key.';
        return;
      }
      key.value = '';
      setData('OpenAIAPIKey', value).then(function () { return setData('endmodal', 'ok'); });
    });
  }

  function showAssistant(command) {
    var form = document.getElementById('assistant');
    var text = document.getElementById('ai-text');
    var prompt = document.getElementById('ai-prompt');
    var answer = document.getElementById('ai-answer');
    var status = document.getElementById('ai-status');
    var replace = document.getElementById('ai-replace');
    var file = document.getElementById('ai-file');
    form.hidden = false;
    document.title = 'AI Assistant';
    if (command.prompt) prompt.value = command.prompt;

    document.getElementById('ai-cancel').addEventListener('click', function () { setData('endmodal', 'cancel'); });
    document.getElementById('ai-ask').addEventListener('click', function () {
      if (!prompt.value.trim()) {
        status.textContent = 'Say what the assistant should do.';
        prompt.focus();
        return;
      }
      status.textContent = 'Asking…';
      replace.disabled = true;
      var chosen = file.files && file.files[0];
      var instruction = prompt.value + '\n\n' + text.value;
      (chosen ? filePart(chosen) : Promise.resolve(null)).then(function (part) {
        var content = part ? [{ type: 'text', text: instruction }, part] : instruction;
        return zthost.call('postChatCompletion', { request: { messages: [{ role: 'user', content: content }] } });
      }).then(function (reply) {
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
    getData('DisableAIFileUpload').then(function (allowed) {
      // "1" means uploads are allowed.
      document.getElementById('ai-file-row').hidden = allowed !== '1';
      return getData('AIGetSelText');
    }).then(function (selected) {
      text.value = selected || '';
      return showDialog(form);
    }).then(function () {
      prompt.focus();
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    zthost.declare([
      { name: 'getData', args: [{ name: 'name' }] },
      { name: 'setData', args: [{ name: 'name' }, { name: 'val' }] },
      { name: 'saveState', args: [{ name: 'name' }] },
      { name: 'postChatCompletion', args: [{ name: 'request', type: 'object' }] },
      { name: 'showDialog', args: [{ name: 'width', type: 'number' }, { name: 'height', type: 'number' }] }
    ]).then(function () {
      return getData('AICommand');
    }).then(function (commandText) {
      var command = readCommand(commandText);
      if (command.command === '###settings###') showSettings(); else showAssistant(command);
    });
  });
})();
