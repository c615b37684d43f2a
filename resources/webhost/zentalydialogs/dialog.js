// The add-topic and edit-topic dialog: the opener's data fills the form,
// OK answers {title}, Cancel answers null. The pages can write a topic's
// title but not a note's text, so the dialog asks for the title alone.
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
    document.getElementById('title-label').textContent = component === 'addTopic' ? 'New topic' : 'Topic';
    document.getElementById('cancel').addEventListener('click', function () { close(null); });
    document.getElementById('topic').addEventListener('submit', function (event) {
      event.preventDefault();
      close({ title: title.value });
    });
    zthost.declareDialog().then(function () {
      return zthost.call('getDialogData');
    }).then(function (data) {
      data = data || {};
      title.value = typeof data.title === 'string' ? data.title : '';
      var s = size();
      return zthost.call('showDialog', { width: s.width, height: s.height });
    }).then(function () {
      title.focus();
      title.select();
    });
  });
})();
