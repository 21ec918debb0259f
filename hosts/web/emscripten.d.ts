// The names Emscripten's runtime gives the code that runs inside the compiled program's
// module (page/folder.js, a --pre-js), as far as that code uses them.
declare var Module: any;
declare var FS: any;
declare var IDBFS: any;
declare var PATH: any;
declare function addRunDependency(id: string): void;
declare function removeRunDependency(id: string): void;
