// The skill-level page: offers the three levels, marks the one whose
// switches are the current ones, and closes with the chosen level's
// switches (Cancel closes with null, which keeps the level).
(function () {
  'use strict';
  if (zthost.query.get('component') !== 'featureLevel') return;
  var levels = ['beginner', 'intermediate', 'advanced'];

  function sameSwitches(a, b) {
    var keys = Object.keys(a || {});
    if (keys.length !== Object.keys(b || {}).length) return false;
    return keys.every(function (key) { return Boolean(a[key]) === Boolean(b[key]); });
  }

  function close(response) {
    return zthost.call('closeDialog', { response: response });
  }

  document.addEventListener('DOMContentLoaded', function () {
    var form = document.getElementById('level');
    form.hidden = false;
    document.title = 'Skill Level';
    var data = {};
    document.getElementById('level-cancel').addEventListener('click', function () { close(null); });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      var chosen = form.querySelector('input[name=level]:checked');
      if (chosen && data[chosen.value]) close(data[chosen.value]);
      else close(null);
    });
    zthost.declareDialog().then(function () {
      return zthost.call('getDialogData');
    }).then(function (answer) {
      data = answer || {};
      levels.forEach(function (level) {
        var input = form.querySelector('input[value=' + level + ']');
        input.disabled = !data[level];
        input.checked = Boolean(data[level]) && sameSwitches(data[level], data.features);
      });
      return zthost.call('showDialog', {
        width: Math.ceil(form.offsetWidth), height: Math.ceil(form.offsetHeight)
      });
    }).then(function () {
      var checked = form.querySelector('input[name=level]:checked') || form.querySelector('input[name=level]');
      checked.focus();
    });
  });
})();
