// ESLint's rules for the page (page/, ES modules in the browser; folder.js and
// folder_calls.js are parts of the compiled program, scripts in Emscripten's module) and
// the browser tests (tests/, Node modules).
import js from '@eslint/js';
import globals from 'globals';

const faults = {
  'no-use-before-define': ['error', {functions: false, classes: true, variables: true}],
  'no-shadow': 'error',
  'no-unused-vars': ['error', {args: 'after-used', caughtErrors: 'none'}],
  'no-var': 'error',
  'prefer-const': 'error',
  eqeqeq: ['error', 'always'],
  'no-implicit-globals': 'error',
  'no-prototype-builtins': 'error',
};

export default [
  {ignores: ['**/node_modules/**']},
  js.configs.recommended,
  {
    files: ['page/**/*.js'],
    ignores: ['page/folder.js', 'page/names_in_fs.js', 'page/sw.js', 'page/one_file.js'],
    languageOptions: {sourceType: 'module', globals: {...globals.browser}},
    rules: faults,
  },
  {
    files: ['page/one_file.js'],
    languageOptions: {sourceType: 'script', globals: {...globals.browser}},
    rules: faults,
  },
  {
    files: ['page/sw.js'],
    languageOptions: {sourceType: 'script', globals: {...globals.serviceworker}},
    rules: faults,
  },
  {
    // Inside the program's module: Emscripten's runtime names are its globals.
    files: ['page/folder.js', 'page/names_in_fs.js', 'folder_calls.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        Module: 'readonly',
        FS: 'readonly',
        IDBFS: 'readonly',
        PATH: 'readonly',
        SYSCALLS: 'readonly',
        Asyncify: 'readonly',
        LibraryManager: 'readonly',
        mergeInto: 'readonly',
        addRunDependency: 'readonly',
        removeRunDependency: 'readonly',
        stackSave: 'readonly',
        stackRestore: 'readonly',
        allocateUTF8OnStack: 'readonly',
        UTF8ToString: 'readonly',
      },
    },
    rules: {...faults, 'no-var': 'off', 'prefer-const': 'off', 'no-implicit-globals': 'off'},
  },
  {
    files: ['tests/**/*.mjs', 'eslint.config.js'],
    languageOptions: {sourceType: 'module', globals: {...globals.node}},
    rules: faults,
  },
  {
    // Test code run in the page by page.evaluate: the page's globals too.
    files: ['tests/**/*.mjs'],
    languageOptions: {globals: {...globals.browser, fflate: 'readonly'}},
  },
];
