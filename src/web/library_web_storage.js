// The browser's storage for the preference store (web_storage.h): the folder /persist is
// IndexedDB's (emscripten's IDBFS), read in before main() starts and written back after each
// committed frame. One write runs at a time; a commit during it is written once it is done.
// Every write gives the changed files a time stamp later than the last one, so that a
// commit within the same millisecond as the previous write is never taken as already saved.
mergeInto(LibraryManager.library, {
  $webStorage: {
    folder: '/persist',
    problem: '',      // why the browser refused the storage, once known
    reported: false,  // the problem has been handed to the game
    writing: false,
    again: false,
    lastStamp: 0,
    open: function () {
      FS.mkdir(webStorage.folder);
      try {
        FS.mount(IDBFS, {}, webStorage.folder);
      } catch (e) {
        webStorage.problem = String(e);
        return;
      }
      addRunDependency('webStorage');
      FS.syncfs(true, function (err) {
        if (err) webStorage.problem = 'the saved progress could not be read (' + err + ')';
        removeRunDependency('webStorage');
      });
    },
    stamp: function () {
      var t = Math.max(Date.now(), webStorage.lastStamp + 1);
      webStorage.lastStamp = t;
      var names = FS.readdir(webStorage.folder);
      for (var i = 0; i < names.length; ++i) {
        if (names[i] === '.' || names[i] === '..') continue;
        FS.utime(webStorage.folder + '/' + names[i], t, t);
      }
    },
    write: function () {
      if (webStorage.writing) {
        webStorage.again = true;
        return;
      }
      webStorage.writing = true;
      webStorage.again = false;
      webStorage.stamp();
      // The browser test's mark of what the store held when this write began.
      var mark = Module['webStorageMark'];
      FS.syncfs(false, function (err) {
        webStorage.writing = false;
        if (err && !webStorage.problem) webStorage.problem = 'progress could not be saved (' + err + ')';
        if (!err) {
          Module['webStorageWrites'] = (Module['webStorageWrites'] || 0) + 1;
          Module['webStorageSaved'] = mark;
        }
        if (webStorage.again) webStorage.write();
      });
    },
  },
  web_storage_write__deps: ['$webStorage'],
  web_storage_write: function () {
    webStorage.write();
  },
  web_storage_busy__deps: ['$webStorage'],
  web_storage_busy: function () {
    return webStorage.writing || webStorage.again ? 1 : 0;
  },
  // The refusal, once: a malloc'd UTF-8 string the caller frees, or 0.
  web_storage_take_problem__deps: ['$webStorage'],
  web_storage_take_problem: function () {
    if (!webStorage.problem || webStorage.reported) return 0;
    webStorage.reported = true;
    var size = lengthBytesUTF8(webStorage.problem) + 1;
    var text = _malloc(size);
    stringToUTF8(webStorage.problem, text, size);
    return text;
  },
  $webStorage__postset: 'addOnPreRun(function () { webStorage.open(); });',
});
