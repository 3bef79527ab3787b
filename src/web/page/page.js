// The page around the game: checks that the browser can run it, loads the content data file
// (with an error screen and a retry when that fails), starts the WebAssembly shell, and
// registers the service worker that lets the game start offline after the first visit.
'use strict';

var missionsPage = (function () {
  var params = new URLSearchParams(location.search);
  var page = {
    testing: params.has('test') ? 1 : 0,
    startedAt: 0,  // ms from the navigation's start to the first scene on screen
    ready: false,
    failed: '',
  };
  var $ = function (id) { return document.getElementById(id); };

  function show(title, text, retry) {
    page.failed = text;
    $('loading').hidden = true;
    $('problem-title').textContent = title;
    $('problem-text').textContent = text;
    $('retry').hidden = !retry;
    $('retry').onclick = retry || null;
    $('problem').hidden = false;
  }

  function missing() {
    var lacks = [];
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
      lacks.push('WebAssembly');
    var canvas = document.createElement('canvas');
    var gl = null;
    try { gl = canvas.getContext('webgl2'); } catch (e) { gl = null; }
    if (!gl) lacks.push('WebGL2');
    return lacks;
  }

  function progress(fraction) {
    $('loading-bar').style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  // The content data file, read whole before the program starts.
  function loadData() {
    return fetch('missions-web.data').then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      var total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !total) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [], got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(r.value);
          got += r.value.length;
          progress(got / total * 0.8);
          return pump();
        });
      }
      return pump();
    });
  }

  function startProgram(data) {
    window.Module = {
      canvas: $('canvas'),
      getPreloadedPackage: function () { return data; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function (what) {
        show('Missions stopped', 'The game stopped on an error (' + what + '). Reloading the ' +
             'page starts it again; your progress is kept.', function () { location.reload(); });
      },
    };
    var script = document.createElement('script');
    script.src = 'missions-web.js';
    script.onerror = function () {
      show('Missions could not load', 'The game\'s program could not be loaded. Check the ' +
           'connection and try again.', function () { location.reload(); });
    };
    document.body.appendChild(script);
  }

  function load() {
    $('problem').hidden = true;
    $('loading').hidden = false;
    page.failed = '';
    progress(0);
    loadData().then(startProgram, function (error) {
      show('Missions could not load', 'The game\'s data could not be loaded (' + error.message +
           '). Check the connection and try again.', load);
    });
  }

  // The safe area's insets (0 left, 1 top, 2 right, 3 bottom) in CSS pixels: what a notch or
  // the system's bars take from the screen's edges.
  var probe = null;
  page.inset = function (side) {
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var name = ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'][side];
    return parseFloat(style[name]) || 0;
  };

  // Called by the program once the first scene is on screen.
  page.started = function () {
    page.ready = true;
    requestAnimationFrame(function () {
      page.startedAt = performance.now();
      $('loading').hidden = true;
    });
  };
  // Called by the program when it cannot run.
  page.fail = function (text) {
    show('Missions cannot start', 'The game cannot start: ' + text + '.', function () {
      location.reload();
    });
  };

  window.addEventListener('DOMContentLoaded', function () {
    var canvas = $('canvas');
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // A phone may take the GPU away from a page in the background; the game starts again.
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();
      show('Missions paused', 'The browser took the graphics away. Reload to go on; your ' +
           'progress is kept.', function () { location.reload(); });
    });
    var lacks = missing();
    if (lacks.length) {
      $('turn').classList.add('off');
      show('This browser cannot run Missions', 'Missions needs ' + lacks.join(' and ') +
           ', which this browser does not offer or has turned off. A current Chrome, Firefox, ' +
           'Safari or Edge runs it, on a phone or a computer.', null);
      return;
    }
    if ('serviceWorker' in navigator && !page.testing) {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('no offline start: ' + e);
      });
    }
    load();
  });
  return page;
})();
