// SPDX-License-Identifier: MIT
// The start of the page's program (an Emscripten pre-js: it runs inside NAME.js before the
// runtime, so a page whose Content-Security-Policy forbids inline scripts still has it): the
// program's arguments from the address (?arg=a&arg=b), its exit status, and every start that
// fails shown in the page in place of the canvas, since a page's user has no console:
// - the page opened from a file (file://), where the browser refuses to fetch the WebAssembly;
// - a Content-Security-Policy that forbids compiling WebAssembly;
// - the WebAssembly missing or broken, or the runtime aborting for any other reason;
// - an exception that nothing catches, at start or later.
// window.lumetraStatus.failure is the headline shown, null while there is none; the program has
// then ended, and exitStatus is 1.
(function() {
  var status = window.lumetraStatus = window.lumetraStatus || {};
  status.failure = null;
  var script = document.currentScript ? document.currentScript.src : '';
  var program = script.replace(/[?#].*$/, '').replace(/^.*\//, '').replace(/\.js$/, '.wasm') ||
                'lumetra.wasm';
  var written = [];  // what the runtime wrote on its error stream before an end it did not choose
  var policyRefused = false;

  Module['arguments'] = new URLSearchParams(location.search).getAll('arg');
  Module['onExit'] = function(code) { status.exitStatus = code; };
  Module['printErr'] = function(text) {
    written.push(String(text));
    console.warn(text);
  };

  function ended() { return typeof status.exitStatus === 'number'; }

  function describe(reason) {
    if (typeof reason === 'number') return 'an exception the program did not catch';
    if (reason === '' || reason === undefined) return 'the program aborted';
    if (reason && reason.stack && reason.message) return reason.name + ': ' + reason.message;
    return String(reason);
  }

  // The headline says what the user can do about it, where anything can be done.
  function headline(reasonText) {
    if (location.protocol === 'file:') {
      return 'Lumetra cannot start from a file: the browser does not let a page opened from disk' +
             ' load its program, ' + program + '. Serve this folder over HTTP (for example,' +
             ' run "python3 -m http.server" in it) and open the page from there,' +
             ' http://localhost:8000/' + location.pathname.replace(/^.*\//, '') + '.';
    }
    if (policyRefused || /Content.Security.Policy|wasm-unsafe-eval/i.test(reasonText)) {
      return 'Lumetra cannot start: the Content-Security-Policy of this page forbids' +
             ' WebAssembly. Its script-src needs \'wasm-unsafe-eval\'.';
    }
    if (loading === 'fetch') {
      return 'Lumetra could not start: its program, ' + program + ', could not be loaded' +
             ' from the server (' + reasonText.replace(/^Error: /, '') + ').';
    }
    if (loading === 'compile') {
      return 'Lumetra could not start: its program, ' + program + ', is damaged.';
    }
    return (status.firstFrame ? 'Lumetra stopped' : 'Lumetra could not start') +
           ' on an error: ' + reasonText;
  }

  // The program is fetched and compiled here, from the first line of the script on (the runtime
  // would ask for it only once the rest of the script has run), and so that each way it can fail
  // is told apart.
  var loading = 'fetch';
  var compiled = fetch(program, {credentials: 'same-origin'}).then(function(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status + ' ' + response.statusText);
    loading = 'compile';
    var type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(type)) {
      return WebAssembly.compileStreaming(response);
    }
    return response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
  });
  compiled.catch(function() {});  // said when the runtime asks for the program
  Module['instantiateWasm'] = function(imports, receive) {
    compiled
        .then(function(module) {
          return WebAssembly.instantiate(module, imports).then(function(instance) {
            loading = null;
            // Runs the program up to its first wait: an exception at start comes out here.
            receive(instance, module);
          });
        })
        .catch(fail);
    return {};
  };

  function show(title, detail) {
    var box = document.getElementById('lumetra-failure');
    if (!box) {
      box = document.createElement('div');
      box.id = 'lumetra-failure';
      box.setAttribute('role', 'alert');
      document.body.appendChild(box);
    }
    box.textContent = '';
    var lines = [title].concat(detail ? [detail] : []);
    lines.forEach(function(line, i) {
      var p = document.createElement('p');
      p.className = i === 0 ? 'lumetra-failure-title' : 'lumetra-failure-detail';
      p.textContent = line;
      box.appendChild(p);
    });
    box.hidden = false;
    var canvas = document.getElementById('lumetra');
    if (canvas) canvas.style.display = 'none';
  }

  var reasonShown = null;
  function fail(reason) {
    if (status.failure !== null || ended()) return;
    reasonShown = describe(reason);
    status.failure = headline(reasonShown);
    status.exitStatus = 1;
    var detail = written.concat([reasonShown]).filter(function(line, i, all) {
      return all.indexOf(line) === i;
    }).join('\n');
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', function() { show(status.failure, detail); });
    } else {
      show(status.failure, detail);
    }
  }

  Module['onAbort'] = fail;
  window.addEventListener('error', function(e) { fail(e.error != null ? e.error : e.message); });
  // The browser reports a refusal of its policy a moment after the compile fails: the headline
  // is said again then.
  document.addEventListener('securitypolicyviolation', function(e) {
    if (!/wasm|eval/.test(e.blockedURI || '')) return;
    policyRefused = true;
    if (status.failure !== null) {
      status.failure = headline(reasonShown);
      var title = document.querySelector('#lumetra-failure .lumetra-failure-title');
      if (title) title.textContent = status.failure;
    }
  });
})();
