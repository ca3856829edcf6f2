// Runs inside the module before main(): the preference store on the browser's storage, the
// command line from the page's query string, and the functions the page and its test read.

// ?scene=SoarySpace&seed=7 is `--scene SoarySpace --seed 7`; a key without a value
// (?autoplay) is a flag.
Module['arguments'] = Module['arguments'] || (function () {
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  return args;
})();

// SDL keeps the per-user folder (the preference store) under /libsdl: there it lives on
// IndexedDB. The store replaces its file by rename, and each rename is sent to IndexedDB in
// one transaction, so the stored copy too is the old file or the new one, never half of one.
var soaryPrefs = {root: '/libsdl', busy: false, again: false};

function soaryPersist() {
  if (soaryPrefs.busy) {
    soaryPrefs.again = true;
    return;
  }
  soaryPrefs.busy = true;
  FS.syncfs(false, function (error) {
    if (error) err('soary: cannot keep the preferences in the browser storage: ' + error);
    soaryPrefs.busy = false;
    if (soaryPrefs.again) {
      soaryPrefs.again = false;
      soaryPersist();
    }
  });
}

Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  FS.mkdir(soaryPrefs.root);
  FS.mount(IDBFS, {}, soaryPrefs.root);
  addRunDependency('soary-prefs');
  FS.syncfs(true, function (error) {
    if (error) err('soary: cannot read the preferences from the browser storage: ' + error);
    removeRunDependency('soary-prefs');
  });
  var rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    rename(oldPath, newPath);
    if (newPath.indexOf(soaryPrefs.root + '/') === 0) soaryPersist();
  };
}]);

// True once every preference written so far is in the browser storage.
Module['prefsStored'] = function () {
  return !soaryPrefs.busy && !soaryPrefs.again;
};
// The page's back button is the back action: the page keeps one entry of its own on top of the
// history, and going back from it comes back to it with the back action sent to the game.
Module['keepBackButton'] = function () {
  history.pushState({soary: true}, '');
  window.addEventListener('popstate', function () {
    history.pushState({soary: true}, '');
    _soary_back();
  });
};
// The --dump-state JSON and the --events records of this moment.
Module['dumpState'] = function () {
  return JSON.parse(UTF8ToString(_soary_dump_state()));
};
// Whether the game is paused as an app in the background (the page hidden), and whether the
// world stands frozen as a window without focus.
Module['appPaused'] = function () {
  return _soary_app_paused() !== 0;
};
Module['focusFrozen'] = function () {
  return _soary_focus_frozen() !== 0;
};
// Where the button named NAME shows, [x, y] as fractions of the canvas, or null.
Module['buttonPoint'] = function (name) {
  return JSON.parse(UTF8ToString(ccall('soary_button_point', 'number', ['string'], [name])));
};
// The world positions [x, y] of the active entities named NAME.
Module['entityPositions'] = function (name) {
  return JSON.parse(UTF8ToString(ccall('soary_entity_positions', 'number', ['string'], [name])));
};
Module['events'] = function () {
  return UTF8ToString(_soary_events()).split('\n').filter(function (line) {
    return line !== '';
  }).map(function (line) { return JSON.parse(line); });
};
