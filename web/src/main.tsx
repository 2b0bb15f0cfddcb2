// The page's script: the global styles, the translator and the page's stores are set up while
// the modules are evaluated; mounting is the last step.
import './styles/global.css';
import './i18n/translator';
import './messages/MessageStore';
import { initializeApp } from './shell/startup/initializeApp';

initializeApp();
