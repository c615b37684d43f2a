// The add-topic and edit-topic dialog: the opener's data fills the form,
// OK answers {title, note}, Cancel answers null.
(function () {
  'use strict';
  var component = zthost.query.get('component') || 'editTopic';
  if (component !== 'addTopic' && component !== 'editTopic') return;

  function size() {
    var form = document.getElementById('topic');
    return { width: Math.ceil(form.offsetWidth), height: Math.ceil(form.offsetHeight) };
  }

  function close(response) {
    return zthost.call('closeDialog', { response: response });
  }

  document.addEventListener('DOMContentLoaded', function () {
    document.getElementById('topic').hidden = false;
    var title = document.getElementById('title');
    var note = document.getElementById('note');
    document.getElementById('title-label').textContent = component === 'addTopic' ? 'New topic' : 'Topic';
    document.getElementById('cancel').addEventListener('click', function () { close(null); });
    document.getElementById('topic').addEventListener('submit', function (event) {
      event.preventDefault();
      close({ title: title.value, note: note.value });
    });
    zthost.declareDialog().then(function () {
      return zthost.call('getDialogData');
    }).then(function (data) {
      data = data || {};
      title.value = typeof data.title === 'string' ? data.title : '';
      note.value = typeof data.note === 'string' ? data.note : '';
      var s = size();
      return zthost.call('showDialog', { width: s.width, height: s.height });
    }).then(function () {
      title.focus();
      title.select();
    });
  });
})();
