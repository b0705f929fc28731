// Runs before the game. The store's folder (the default preferences path under HOME) is kept
// in IndexedDB: read back before main() starts, written after every commit.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var folder = '/home/web_user/.local/share/trunkline';
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  addRunDependency('trunkline-store');
  FS.syncfs(true, function (error) {
    if (error) console.error('trunkline: the saved game could not be read back: ' + error);
    removeRunDependency('trunkline-store');
  });
});

// Called by the store after each commit. One copy runs at a time; asks that come meanwhile
// make one more copy after it, so the last commit always reaches IndexedDB.
(function () {
  var running = false, again = false;
  Module['trunklineSyncPending'] = false;
  Module['trunklineSyncs'] = 0;
  Module['trunklineSyncFiles'] = function () {
    Module['trunklineSyncPending'] = true;
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      Module['trunklineSyncs']++;
      if (error) console.error('trunkline: the game could not be saved in the browser: ' + error);
      if (again) { again = false; Module['trunklineSyncFiles'](); return; }
      Module['trunklineSyncPending'] = false;
    });
  };
})();
