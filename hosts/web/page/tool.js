// The level tool's own code in the page (brickyard-check.js, see check_main.cpp): each run is
// a new instance of the module, compiled once, on files the page copies in.
'use strict';

window.brickyardTool = (function () {
  function base64Bytes(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The module, compiled once: from brickyard-check.wasm, or in the page in one file from
  // the base64 it carries (a page opened from the disk may load no other file).
  var compiled = null;
  function compiledTool() {
    if (!compiled) {
      var bytes = window.brickyardCheckWasm ? Promise.resolve(base64Bytes(window.brickyardCheckWasm))
          : fetch('brickyard-check.wasm').then(function (response) {
            if (!response.ok) throw new Error('brickyard-check.wasm: ' + response.status);
            return response.arrayBuffer();
          });
      compiled = bytes.then(function (bytes) { return WebAssembly.compile(bytes); });
      compiled.catch(function () { compiled = null; });
    }
    return compiled;
  }

  // Runs the module with args in /folder holding files (name -> bytes); resolves to
  // {status, text (its output), read(path) (bytes, or null where there is no such file)}.
  function run(files, args) {
    return compiledTool().then(function (wasm) {
      return new Promise(function (resolve, reject) {
        var out = [];
        var status = 0;
        var module = {
          arguments: args || [],
          print: function (text) { out.push(text); },
          printErr: function (text) { out.push(text); },
          preRun: [function () {
            var FS = module.FS;
            FS.mkdir('/folder');
            Object.keys(files).forEach(function (name) { FS.writeFile('/folder/' + name, files[name]); });
            FS.chdir('/folder');
          }],
          instantiateWasm: function (imports, done) {
            WebAssembly.instantiate(wasm, imports).then(function (instance) { done(instance); }, reject);
            return {};
          },
          onExit: function (code) {
            status = code;
            finish();
          },
          postRun: [function () { finish(); }],
          onAbort: function (what) { reject(new Error(String(what))); },
        };
        var finished = false;
        function finish() {
          if (finished) return;
          finished = true;
          resolve({
            status: status,
            text: out.join('\n') + '\n',
            read: function (name) {
              try {
                return module.FS.readFile(name);
              } catch (e) {
                return null;
              }
            },
          });
        }
        BrickyardCheck(module);
      });
    });
  }

  return {run: run};
})();
