# The importers as the program registers them: the Word, PowerPoint and
# older-package importers run the converter under its host.
zt_fuzz(document_reading zt_importexport Qt6::Widgets)
